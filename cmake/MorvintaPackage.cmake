# The Debian package: `cpack --preset default` after a build of the tool
# writes build/default/morvinta_<version>_<arch>.deb with everything
# `cmake --install` installs, under /usr. Its dependencies come from the
# libraries the binaries link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvinta)
set(CPACK_PACKAGE_VENDOR "The Morvinta developers")
set(CPACK_PACKAGE_CONTACT "The Morvinta developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "smooths the hard, aliased edges of pictures and video streams")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Morvinta finds the pixels on hard, stair-stepped edges and blends each of\n"
       "them with its four neighbours. The morvinta tool filters PNG pictures and\n"
       "YUV4MPEG2 streams, so it fits in a pipe between two ffmpeg commands.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The GStreamer element installs to an absolute folder: stage it under the
# package's root like everything else, never into this machine's /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
