# The Debian package notaro_<version>-1_<arch>.deb, packed by `cpack -G DEB` from the install rules.
# scripts/package.sh configures a build for it; it must be installed below /usr with the machine-wide settings in
# /etc/xdg, where dpkg keeps them as a conffile.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR NOT CMAKE_INSTALL_SYSCONFDIR STREQUAL "/etc")
    message(FATAL_ERROR "The Debian package needs -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_SYSCONFDIR=/etc "
        "(scripts/package.sh sets them).")
endif()
if(NOT NOTARO_GUI)
    message(FATAL_ERROR "The Debian package needs the desktop program (NOTARO_GUI).")
endif()

set(NOTARO_PACKAGE_MAINTAINER "Brenntal Software <notaro@brenntal-software.de>" CACHE STRING
    "Maintainer of the Debian package")

# What Debian wants beside every package: the copyright and the changelog, compressed without a time stamp.
set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/notaro")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${doc_dir}")
set(changelog "${PROJECT_BINARY_DIR}/packaging/changelog.Debian")
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog" "${changelog}" COPYONLY)
execute_process(COMMAND gzip -9nf "${changelog}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${changelog} failed")
endif()
install(FILES "${changelog}.gz" DESTINATION "${doc_dir}")
# The manual, registered with doc-base so that documentation browsers list it.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/doc-base" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc-base"
    RENAME notaro)
# Where lintian misreads the package; the file says why.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/lintian-overrides"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME notaro)

# The machine-wide settings hold the installed version; dpkg keeps an administrator's changes to them.
set(conffiles "${PROJECT_BINARY_DIR}/packaging/conffiles")
file(WRITE "${conffiles}" "${NOTARO_MACHINE_SETTINGS_DIR}/Notaro 5.conf\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME notaro)
set(CPACK_PACKAGE_VENDOR "Brenntal Software")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${NOTARO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOTARO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.brenntal-software.de/notaro5/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "enter pupils' marks and report-card remarks into school files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Notaro 5 is the desktop program in which a teacher enters pupils' marks,
report-card remarks and report-card details into the data file (.ntz) that
the school office hands out, and gives the file back. It goes through a class
pupil by pupil or subject by subject, lists the marks still missing and
exports any list to Excel or HTML. notaro-tool, the command-line companion
for school offices and scripts, shows, checks and creates such files.

Notaro 5 ist das Programm, in dem Lehrerinnen und Lehrer die Noten,
Zeugnisbemerkungen und Zeugnisdaten ihrer Schüler in die Notaro-Datei (.ntz)
eintragen, die das Schulsekretariat ausgibt, und die Datei zurückgeben. Es
geht eine Klasse Schüler für Schüler oder Fach für Fach durch, zeigt die noch
fehlenden Noten und gibt jede Liste als Excel-Mappe oder HTML-Seite aus.
notaro-tool, das Befehlszeilenwerkzeug für Sekretariate und Skripte, zeigt,
prüft und erzeugt solche Dateien.]=])
# The libraries the programs link are found by dpkg-shlibdeps; what is loaded at run time is named here: libgsf
# writes the Excel export and libcurl fetches the update information (both opened when first needed), Qt's SVG
# plugins draw the icons; xdg-open opens the manual and exported lists, and Qt's German texts label its dialogs'
# buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgsf-1-114, libcurl4, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${conffiles}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Staged below DESTDIR, so that /etc lands in the package and not on the build machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
include(CPack)
