# Installs the build into a scratch prefix and checks what a user gets:
# the program, its man page, and how it answers its arguments.
# Run by CTest: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

set(program "${PREFIX}/bin/draftpen")
set(manpage "${PREFIX}/share/man/man1/draftpen.1.gz")
foreach(f "${program}" "${manpage}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

function(expect_run expected_rc expect_out expect_err)
  execute_process(COMMAND "${program}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  INPUT_FILE /dev/null)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "draftpen ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${expect_out}")
    message(FATAL_ERROR "draftpen ${ARGN}: standard output does not match '${expect_out}':\n[${out}]")
  endif()
  if(NOT err MATCHES "${expect_err}")
    message(FATAL_ERROR "draftpen ${ARGN}: standard error does not match '${expect_err}':\n[${err}]")
  endif()
endfunction()

expect_run(0 "^usage: draftpen \\[OPTION\\]\\.\\.\\.\n" "^$" --help)
expect_run(0 "^draftpen [0-9]+\\.[0-9]+\\.[0-9]+\n$" "^$" --version)
expect_run(2 "^$" "^draftpen: unknown option '--frobnicate'\nTry 'draftpen --help' for more information.\n$" --frobnicate)
expect_run(0 "^usage: draftpen " "^$" -h)
expect_run(0 "^usage: draftpen sample \\[OPTION\\]\\.\\.\\.\n" "^$" sample -h)
# The page command of the installed program: an empty stream is no text,
# only the line of the paper options.
expect_run(0 "^10 cpi \\(default\\) [^\n]* in \\(default\\)\n$" "^$" page -)
expect_run(2 "^$" "^draftpen page: --cpi needs a number.*\nTry 'draftpen page --help' for more information.\n$" page --cpi 0 -)
# Without a terminal the program refuses to start instead of drawing.
expect_run(1 "^$" "must be a terminal" )

# The man page renders without warnings where man is installed.
find_program(MAN man)
if(MAN)
  execute_process(COMMAND "${MAN}" --warnings -l "${manpage}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "LPT1" OR NOT out MATCHES "DRAFTPEN.INS")
    message(FATAL_ERROR "man -l ${manpage}: exit ${rc}\n${err}")
  endif()
  foreach(part "draftpen page" "draftpen sample" "draftpen spool" "EXAMPLES" "ENVIRONMENT" "SEE ALSO" "NO_COLOR"
               "AUTHORS" "REPORTING BUGS" "COPYRIGHT" "Copyright +\\(c\\) +2026 +The DRAFTPEN authors" "MIT")
    if(NOT out MATCHES "${part}")
      message(FATAL_ERROR "man -l ${manpage}: no '${part}'")
    endif()
  endforeach()
endif()

# mandoc's lint, where it is installed: not even a style message.
find_program(MANDOC mandoc)
if(MANDOC)
  execute_process(COMMAND "${MANDOC}" -Tlint -W style "${manpage}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "mandoc -Tlint ${manpage}: exit ${rc}\n${out}${err}")
  endif()
endif()
