# Run by `cmake --install`: writes the desktop entry with the installed program's absolute path,
# so the launcher finds it whether or not the prefix's bin folder is on PATH.
set(tarnel_exec "${CMAKE_INSTALL_PREFIX}/${TARNEL_PROGRAM_DIR}/Tarnel")
set(desktop_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TARNEL_APPLICATIONS_DIR}")
file(READ "${TARNEL_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@TARNEL_EXEC@" "${tarnel_exec}" entry "${entry}")
file(MAKE_DIRECTORY "${desktop_dir}")
file(WRITE "${desktop_dir}/tarnel.desktop" "${entry}")
message(STATUS "Installing: ${desktop_dir}/tarnel.desktop")
# A command on PATH for those who start it from a terminal.
set(bin_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TARNEL_BIN_DIR}")
file(MAKE_DIRECTORY "${bin_dir}")
file(CREATE_LINK "${tarnel_exec}" "${bin_dir}/tarnel" SYMBOLIC)
message(STATUS "Installing: ${bin_dir}/tarnel")
