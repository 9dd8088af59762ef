# Run at install time: fills the launcher entry with the full path of the installed program, known
# only once the prefix is (cmake --install --prefix may change it after configuring). The path is
# the final one, without DESTDIR, since that is where the program will run from.
# Expects TOLVEX_DESKTOP_TEMPLATE, TOLVEX_DESKTOP_OUTPUT and TOLVEX_BINDIR.
if(IS_ABSOLUTE "${TOLVEX_BINDIR}")
  set(executable "${TOLVEX_BINDIR}/tolvex")
else()
  set(executable "${CMAKE_INSTALL_PREFIX}/${TOLVEX_BINDIR}/tolvex")
endif()
# A path with a space is quoted, as the desktop entry format asks.
if(executable MATCHES " ")
  set(executable "\"${executable}\"")
endif()
file(READ "${TOLVEX_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@TOLVEX_EXECUTABLE@" "${executable}" entry "${entry}")
file(WRITE "${TOLVEX_DESKTOP_OUTPUT}" "${entry}")
