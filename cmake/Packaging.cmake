# A Debian package of both programs and their manual pages:
# cpack -G DEB --config build/CPackConfig.cmake
set(CPACK_PACKAGE_NAME "travik-ordalyn")
set(CPACK_PACKAGE_VENDOR "TravikOrdalyn")
set(CPACK_PACKAGE_CONTACT "TravikOrdalyn maintainers <maintainers@travik-ordalyn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "File mover and listing sorter for the file areas of a Spitfire BBS")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Travik moves files between the file areas of a Spitfire BBS and keeps\n"
    "their SFFILES.BBS listings in step; Ordalyn sorts every area's listing.\n"
    "Both work directly on the BBS's data files while it runs in DOSBox,\n"
    "DOSBox-X, DOSBox Staging or dosemu2.")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The library dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
