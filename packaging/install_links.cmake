# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, after the application folder is in place: the
# commands' names in bin/ link into the application folder, and the result
# page's jQuery links to the system's copy instead of shipping another.
# Expects torvik_bindir, torvik_appdir and torvik_programs.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")

function(torvik_link target link)
  message(STATUS "Installing: ${link} -> ${target}")
  get_filename_component(folder "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(REMOVE "${link}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

foreach(program IN LISTS torvik_programs)
  file(RELATIVE_PATH target "${prefix}/${torvik_bindir}" "${prefix}/${torvik_appdir}/${program}")
  torvik_link("${target}" "${root}/${torvik_bindir}/${program}")
endforeach()

# Relative within /usr, as Debian links inside one top-level folder;
# absolute from any other prefix.
set(jquery "/usr/share/javascript/jquery/jquery.js")
if(prefix STREQUAL "/usr")
  file(RELATIVE_PATH jquery "${prefix}/${torvik_appdir}/tmp/js" "${jquery}")
endif()
torvik_link("${jquery}" "${root}/${torvik_appdir}/tmp/js/jquery.js")
