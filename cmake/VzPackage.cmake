# The Debian package vz-story-books, made by "cmake --build build --target
# package" (cpack) from the install rules of packaging/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vz-story-books)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "VZ Story Books team")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VZ Story Books team <team@vz-story-books.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages come from dpkg-shlibdeps; the games ask for
# Arial or a font of the same measures, and the setup makes a group.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "reading games for children of five to seven, and a teacher's desk
Two reading activities used beside the green-level books of the VZ Story
Books series: Blendwise, where children join word beginnings to a word
ending and then find the word missing from a sentence of the story, and
Sentences, where they read the start of a sentence and click its ending.
.
The Teacher's Desk (vzteacher) looks after the class without a terminal:
its children, how they sign in and the teacher password, each child's
reading time with a chart, progress sheets as PDF or on paper, the
sessions as CSV, and an archive of old sessions.
.
The package installs the commands blendwise, sentences, vzteacher and
vzadmin, their menu entries, the demo stories, pictures and sounds, and a
class folder in /var/lib/vz-story-books that every account plays in and
the members of the group vz-teachers set up.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/postinst"
                                       "${PROJECT_SOURCE_DIR}/packaging/debian/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# gzip: xz would take a minute over the pictures at every test run.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

# Debian's hardening for what the package installs: fortified libc calls in
# every object the programs are linked from (it needs the optimiser, and
# the sanitizers do that work themselves), and a read-only symbol table once
# the program has started.
if(NOT VZ_SANITIZE)
    target_compile_definitions(vzoptions INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
foreach(program Bram Tula vzadmin vzteacher)
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
endforeach()

include(CPack)
