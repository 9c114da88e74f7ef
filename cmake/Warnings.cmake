# Warnings are set per target; whether they are errors is the preset's choice
# (CMAKE_COMPILE_WARNING_AS_ERROR).
function(tovracalc_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# Every target of the project is C++20 without compiler extensions.
function(tovracalc_set_standard target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
endfunction()
