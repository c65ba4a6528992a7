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
set(completion "${PREFIX}/share/bash-completion/completions/draftpen")
foreach(f "${program}" "${manpage}" "${completion}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# A user's prefix gets the program's own files and nothing of the Debian
# package's (its lintian overrides, its changelog).
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected bin/draftpen libexec/draftpen/draftpen-paper.so share/bash-completion/completions/draftpen
    share/doc/draftpen/copyright share/man/man1/draftpen.1.gz)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "cmake --install put in ${PREFIX}:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The completion, as bash reads it in a shell of its own: the commands,
# then the options of one.
find_program(BASH bash)
if(BASH)
  foreach(case "pa=page" "page;--cp=--cpi" "sample;--checks-=--checks-per-sheet")
    string(REPLACE "=" ";" parts "${case}")
    list(GET parts -1 expected_word)
    list(REMOVE_AT parts -1)
    list(JOIN parts " " typed)
    execute_process(COMMAND "${BASH}" --norc --noprofile -c
      "source \"$1\"; COMP_WORDS=(draftpen $2); COMP_CWORD=$((\${#COMP_WORDS[@]} - 1)); \
       \$(complete -p draftpen | sed 's/.*-F \\([^ ]*\\).*/\\1/') draftpen; echo \"\${COMPREPLY[*]}\""
      bash "${completion}" "${typed}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "${expected_word}\n" OR NOT err STREQUAL "")
      message(FATAL_ERROR "bash completes 'draftpen ${typed}' to [${out}], expected ${expected_word}: ${err}")
    endif()
  endforeach()
endif()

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
  foreach(part "draftpen page" "draftpen sample" "draftpen spool" "EXIT STATUS" "EXAMPLES" "ENVIRONMENT" "SEE ALSO" "NO_COLOR"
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
