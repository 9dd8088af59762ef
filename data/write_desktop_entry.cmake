# Run at install time: installs the launcher entry filled with the full path of the installed
# program, known only once the prefix is (cmake --install --prefix may change it after
# configuring). The path in the entry is the final one, without DESTDIR, since that is where the
# program will run from. The entry is written straight to its destination, so installs that run
# side by side never share a file.
# Expects TOLVEX_DESKTOP_TEMPLATE, TOLVEX_DESKTOP_NAME, TOLVEX_BINDIR and TOLVEX_DATADIR.
foreach(folder BINDIR DATADIR)
  if(IS_ABSOLUTE "${TOLVEX_${folder}}")
    set(${folder} "${TOLVEX_${folder}}")
  else()
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${TOLVEX_${folder}}")
  endif()
endforeach()
set(executable "${BINDIR}/tolvex")
# A path with a space is quoted, as the desktop entry format asks.
if(executable MATCHES " ")
  set(executable "\"${executable}\"")
endif()
file(READ "${TOLVEX_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@TOLVEX_EXECUTABLE@" "${executable}" entry "${entry}")

set(destination "${DATADIR}/applications/${TOLVEX_DESKTOP_NAME}")
message(STATUS "Installing: $ENV{DESTDIR}${destination}")
file(WRITE "$ENV{DESTDIR}${destination}" "${entry}")
# The manifest names installed files without DESTDIR, as cmake's own rules do.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}")
