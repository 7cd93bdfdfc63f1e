# Installation and the Debian package: the two programs, the DOS program as
# a template to copy into each PCBoard node directory, the manual pages
# compressed, and /usr/share/doc/talvikc with the copyright, the changelog,
# README.Debian and examples. `cpack -G DEB` in the build directory makes
# talvikc_VERSION_ARCH.deb.
include(GNUInstallDirs)

set(packaging "${CMAKE_BINARY_DIR}/packaging")
set(docdir "${CMAKE_INSTALL_DATADIR}/doc/talvikc")

# The machine-readable copyright file, made from LICENSE (the MIT licence,
# which Debian calls Expat).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/LICENSE")
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" license_text)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n" "" license_body "${license_text}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license_text}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n+$" "" license_body "${license_body}")
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " license_body " ${license_body}")
file(WRITE "${packaging}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: talvikc\n"
  "Comment: The statically linked usr/bin/talvikc carries code of the GNU C\n"
  " Library, built from the glibc source that the package's Built-Using field\n"
  " names. That code is under the GNU Lesser General Public License, version\n"
  " 2.1 or later; on Debian systems its text is in\n"
  " /usr/share/common-licenses/LGPL-2.1.\n\n"
  "Files: *\nCopyright: ${copyright_holder}\nLicense: Expat\n${license_body}\n")

# The changelog, compressed as Debian keeps it:
# gzip -9n stores no name or time, so the files are the same at every build.
set(compressed "${packaging}/changelog.gz")
add_custom_command(
  OUTPUT ${compressed}
  COMMAND "${CMAKE_SOURCE_DIR}/packaging/make-history" "${CMAKE_SOURCE_DIR}/packaging/history.txt" debian
          "${TALVIKC_BUG_ADDRESS}"
          > "${packaging}/changelog"
  COMMAND gzip -9nf "${packaging}/changelog"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/history.txt" "${CMAKE_SOURCE_DIR}/packaging/make-history"
  COMMENT "Packaging: changelog"
  VERBATIM)
add_custom_target(talvikc_package_files ALL DEPENDS ${compressed})

install(TARGETS talvikc talvikc-inspect talvikc-sample-bbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# As Debian strips its binaries: no .comment and no .note section left.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program talvikc talvikc-inspect talvikc-sample-bbs)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()")
if(TALVIKC_DOS_EXE)
  install(FILES "${TALVIKC_DOS_EXE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/talvikc)
endif()
install(FILES "${packaging}/copyright" "${packaging}/changelog.gz" DESTINATION ${docdir})
# The examples keep their modes: host-call.sh is a program to run.
install(DIRECTORY packaging/debian/examples/ DESTINATION ${docdir}/examples USE_SOURCE_PERMISSIONS)

# The manual pages and the README name where the files are: /usr for the
# package, the prefix for any other install. They are written at install
# time, when `cmake --install --prefix P` has said where that is, and each
# is shown and listed in install_manifest.txt as an installed file is, so
# that the manifest removes the whole install.
install(CODE "
  set(datadir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  # Written straight into the destination: two installs at once (a prefix
  # and the package) must not share a file on the way.
  set(where \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${where}/${CMAKE_INSTALL_MANDIR}/man1\")
  foreach(page talvikc talvikc-inspect talvikc-sample-bbs)
    file(READ \"${TALVIKC_MAN_DIR}/\${page}.1\" text)
    string(REPLACE \"/usr/share/\" \"\${datadir}/\" text \"\${text}\")
    set(out \"\${where}/${CMAKE_INSTALL_MANDIR}/man1/\${page}.1\")
    message(STATUS \"Installing: \${out}.gz\")
    file(WRITE \"\${out}\" \"\${text}\")
    execute_process(COMMAND gzip -9nf \"\${out}\" COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${out}.gz\")
  endforeach()
  if(NOT CMAKE_INSTALL_COMPONENT OR CMAKE_INSTALL_COMPONENT STREQUAL \"prefix\")
    file(READ \"${CMAKE_SOURCE_DIR}/packaging/debian/README.Debian\" text)
    string(REPLACE \"talvikc for Debian\\n==================\" \"talvikc\\n=======\" text \"\${text}\")
    string(REPLACE \"The package installs:\" \"This installation holds:\" text \"\${text}\")
    string(REPLACE \"Upgrading this package\" \"Installing a new version\" text \"\${text}\")
    string(REPLACE \"/usr/\" \"\${CMAKE_INSTALL_PREFIX}/\" text \"\${text}\")
    file(MAKE_DIRECTORY \"\${where}/${docdir}\")
    message(STATUS \"Installing: \${where}/${docdir}/README\")
    file(WRITE \"\${where}/${docdir}/README\" \"\${text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${where}/${docdir}/README\")
  endif()")

# Only in the Debian package: its README.Debian and the lintian override.
install(FILES packaging/debian/README.Debian DESTINATION ${docdir} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME talvikc COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME talvikc)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The TALVIKC developers <${TALVIKC_BUG_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "carries the last PCBoard caller into FrontDoor's LASTCALL.FD")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A logon run saves the caller's record number and logon minute inside\nTALVIKC.EXE; a logoff run fetches the caller from PCBoard's USERS file\nand writes name, city, minutes online and time into LASTCALL.FD.\nIncludes the DOS program, the native program and talvikc-inspect.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the static talvikc needs nothing; talvikc-inspect does
# One package of the common files and the Debian-only ones.
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# The static talvikc carries the C library's code: the package names the
# glibc source it was built from (Built-Using, which CPack does not write:
# a script adds it to the finished package) and its copyright file says
# under which licence that code comes.
execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" libc6-dev
                OUTPUT_VARIABLE TALVIKC_BUILT_USING ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(TALVIKC_BUILT_USING)
  configure_file(packaging/debian/add-built-using.cmake.in "${packaging}/add-built-using.cmake" @ONLY)
  set(CPACK_POST_BUILD_SCRIPTS "${packaging}/add-built-using.cmake")
endif()
# Directories the package only passes through belong to other packages.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
