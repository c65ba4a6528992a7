# Builds the Debian package and checks what it holds: the program, which
# runs, and its man page, with the package's name, version and depends.
# Run by CTest: cmake -DBUILD_DIR=... -DOUT=... -DVERSION=... -P CheckPackage.cmake
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb is needed to check the package")
endif()
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${out}${err}")
endif()
file(GLOB debs "${OUT}/draftpen_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one draftpen_*.deb in ${OUT}, found: ${debs}")
endif()

function(field name expected)
  execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" "${name}" RESULT_VARIABLE rc OUTPUT_VARIABLE value)
  if(NOT rc EQUAL 0 OR NOT value MATCHES "${expected}")
    message(FATAL_ERROR "package field ${name} is '${value}', expected to match '${expected}'")
  endif()
endfunction()
field(Package "^draftpen\n$")
field(Version "^${VERSION}")
field(Maintainer ".+<.+@.+>")
field(Depends "fonts-dejavu-core")
field(Depends "libcairo2")
field(Depends "libcups2")
field(Depends "libncursesw6|libtinfo6")
field(Recommends "cups-client")
field(Version "-1\n$")

set(root "${OUT}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${root}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${rc}): ${err}")
endif()
# The package holds its own files too, which a plain install leaves out.
foreach(f usr/bin/draftpen usr/libexec/draftpen/draftpen-paper.so usr/share/man/man1/draftpen.1.gz usr/share/doc/draftpen/copyright
          usr/share/doc/draftpen/changelog.Debian.gz usr/share/lintian/overrides/draftpen
          usr/share/bash-completion/completions/draftpen)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "the package does not hold /${f}")
  endif()
endforeach()
execute_process(COMMAND "${root}/usr/bin/draftpen" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out INPUT_FILE /dev/null)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "draftpen ${VERSION}\n")
  message(FATAL_ERROR "the packaged draftpen --version: exit ${rc}, [${out}]")
endif()
# The packaged program finds its paper module where the package put it.
file(WRITE "${OUT}/LPT1" "HELLO\r\n")
execute_process(COMMAND "${root}/usr/bin/draftpen" page --pdf "${OUT}/hello.pdf" "${OUT}/LPT1"
                RESULT_VARIABLE rc ERROR_VARIABLE err INPUT_FILE /dev/null)
file(READ "${OUT}/hello.pdf" pdf LIMIT 5)
if(NOT rc EQUAL 0 OR NOT pdf MATCHES "^%PDF-")
  message(FATAL_ERROR "the packaged draftpen page --pdf: exit ${rc}: ${err}")
endif()

file(READ "${root}/usr/share/doc/draftpen/copyright" copyright)
foreach(part "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "\nCopyright: 2026 The DRAFTPEN authors\n" "\nLicense: Expat\n Permission is hereby granted")
  if(NOT copyright MATCHES "${part}")
    message(FATAL_ERROR "the package's copyright file has no '${part}':\n${copyright}")
  endif()
endforeach()

# The installed page reads with man, as a user would read it.
find_program(MAN man)
if(MAN)
  execute_process(COMMAND "${MAN}" --warnings -l "${root}/usr/share/man/man1/draftpen.1.gz" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "draftpen ${VERSION}" OR NOT out MATCHES "COPYRIGHT")
    message(FATAL_ERROR "man -l on the packaged page: exit ${rc}\n${err}\n${out}")
  endif()
endif()

# Built as a distribution builds: bound now, read-only relocations, a
# position-independent program, no compiler notes.
find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND "${READELF}" -W -d -l -S "${root}/usr/bin/draftpen" OUTPUT_VARIABLE elf)
  foreach(part "BIND_NOW" "GNU_RELRO" "Flags: NOW PIE")
    if(NOT elf MATCHES "${part}")
      message(FATAL_ERROR "the packaged draftpen has no ${part}")
    endif()
  endforeach()
  if(elf MATCHES "\\.comment")
    message(FATAL_ERROR "the packaged draftpen keeps its .comment section")
  endif()
endif()
