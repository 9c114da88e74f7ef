# The Qt headers nearly every file of the program and of its widget tests
# includes, parsed once per target instead of once per file: most of a
# file's compile time is spent in them. The release preset builds without
# precompiled headers (CMAKE_DISABLE_PRECOMPILE_HEADERS), so that a file
# which leaves out an include it needs still fails to build there.
set(tovracalc_common_headers <QApplication> <QLabel> <QPainter> <QWidget>)

# tovracalc_precompile(TARGET [HEADER...]): the common headers and any more.
function(tovracalc_precompile target)
    target_precompile_headers(${target} PRIVATE ${tovracalc_common_headers} ${ARGN})
endfunction()
