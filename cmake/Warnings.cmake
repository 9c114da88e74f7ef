# Warnings are set per target; whether they are errors is the preset's choice
# (CMAKE_COMPILE_WARNING_AS_ERROR, on in every preset that builds the
# program). Qt's headers come in as system headers, so these speak only of
# the project's own code and what moc generates from it. -Wnull-dereference
# is left out: at -O2 g++ 12 reports it in QWidget's inline code.
set(tovracalc_warnings
    -Wall -Wextra -Wpedantic
    -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Wcast-qual -Wcast-align
    -Wformat=2 -Wundef -Wdouble-promotion -Wimplicit-fallthrough
    -Wextra-semi -Woverloaded-virtual -Wnon-virtual-dtor -Wunused)

function(tovracalc_set_warnings target)
    target_compile_options(${target} PRIVATE ${tovracalc_warnings})
endfunction()

# C++20 for the target and whatever links it; no target has the compilers'
# extensions (CMAKE_CXX_EXTENSIONS in the top-level CMakeLists.txt).
function(tovracalc_set_standard target)
    target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
