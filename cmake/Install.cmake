# Installing (cmake --install) and the Debian package (cpack): the executable,
# the core library in a folder of its own that the executable's run path
# names, and what a desktop needs to offer the application in its menu and as
# the handler of tvm: links (desktop entry, icons, AppStream metainfo, the
# polkit action of device sign-in), each in its standard place.
include(GNUInstallDirs)

set(TVM_APP_ID "org.tolvenmarrisca.TolvenMarrisca")
set(TVM_CORE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/tolven-marrisca")
set(TVM_DESKTOP_ENTRY_DIR "${CMAKE_INSTALL_DATADIR}/applications")

# Both seen from the installed executable's folder. The core library is
# opened by its bare name, which follows the executable's run path; the
# desktop entry beside the prefix tells an installed copy from one run in its
# build folder (UrlSchemeRegistration::isInstalled).
file(RELATIVE_PATH _tvm_bin_to_core "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/tolven-marrisca")
file(RELATIVE_PATH _tvm_bin_to_entry "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/applications/${TVM_APP_ID}.desktop")
set_target_properties(tolven-marrisca PROPERTIES INSTALL_RPATH "$ORIGIN/${_tvm_bin_to_core}")
# DT_RPATH rather than DT_RUNPATH: the loader consults a RUNPATH only for
# the object that calls dlopen, and under the sanitizers that is their
# runtime (which intercepts dlopen), not the executable; the executable's
# RPATH is searched whoever calls.
target_link_options(tolven-marrisca PRIVATE "LINKER:--disable-new-dtags")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/platform/UrlSchemeRegistration.cpp
             DIRECTORY ${PROJECT_SOURCE_DIR}/src
             APPEND PROPERTY COMPILE_DEFINITIONS
             "TVM_INSTALLED_DESKTOP_ENTRY=\"${_tvm_bin_to_entry}\"")

install(TARGETS tolven-marrisca RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tvm_bindings LIBRARY DESTINATION ${TVM_CORE_INSTALL_DIR})

install(FILES assets/linux/${TVM_APP_ID}.desktop DESTINATION ${TVM_DESKTOP_ENTRY_DIR})
string(TIMESTAMP _tvm_today "%Y-%m-%d" UTC)
set(TVM_RELEASE_DATE "${_tvm_today}" CACHE STRING "Release date of this version (YYYY-MM-DD) in the AppStream metainfo")
configure_file(assets/linux/${TVM_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TVM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TVM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES src/platform/org.tolvenmarrisca.verify-owner.policy
        DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolven-marrisca)
set(CPACK_PACKAGE_VENDOR "Tolven Marrisca")
set(TVM_PACKAGE_CONTACT "Tolven Marrisca <packages@tolvenmarrisca.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TVM_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Password manager with encrypted accounts")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps logins, passwords, notes, payment cards, bank accounts, contacts, files,\nauthenticators, identities, certificates and links in encrypted accounts, and\nlists, searches, edits, imports, exports, syncs and backs them up.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TVM_WEBSITE_URL}")
# The libraries both binaries link come from dpkg-shlibdeps; Qt's platform
# plugins are loaded at run time, so no link names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface's thirty languages need fonts with their scripts: DejaVu
# draws the Latin, Greek, Cyrillic and Arabic ones, Noto Sans CJK the
# Chinese, Japanese and Korean ones (any other CJK font serves too).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Device sign-in asks polkit; without it the application offers none. The
# toolkit's own dialogs (the file dialog) speak the interface language with
# the toolkit's catalogues, English without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "polkitd, fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
include(CPack)
