# The Debian package (`cpack` in the release build): what `cmake --install` lays out, under
# /usr, with the libraries the programs link found by dpkg-shlibdeps. LibreOffice is only
# recommended: without it .docx documents whose pages were recorded when saved still split.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnik developers")
set(CPACK_PACKAGE_CONTACT "Varnik developers <varnik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut word-processor documents into smaller documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnik cuts .doc, .docx and .rtf documents into smaller documents: every N pages, at a
manual list of pages (optionally moving each cut to the end of a sentence or paragraph), or at
chapter headings read from the document's tables of contents. The package holds the window
program varnik and varnik-cli, the same work from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Layout and conversion of .doc and .rtf, and fonts measured like the common ones documents use.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer, fonts-crosextra-carlito, fonts-crosextra-caladea")
# Owner root and 0755 folders whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
