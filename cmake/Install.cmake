# What `cmake --install` puts where: both programs, and what the game loads beside itself (the
# example skin, the sound module, the skins a player adds) in one folder of its own, the game
# linked into bin/; a desktop entry and an icon for each program where desktops look for them.
# The game finds its skins and its sound module in the folder its executable lies in, which is
# the folder of the link's target.
set(NUMBRA_PROGRAM_DIR lib/numbra)

install(TARGETS numbra RUNTIME DESTINATION ${NUMBRA_PROGRAM_DIR})
install(TARGETS numbra_sound_module_qt LIBRARY DESTINATION ${NUMBRA_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/NbSkinNacht.dll DESTINATION ${NUMBRA_PROGRAM_DIR})
# The region editor loads nothing beside itself.
install(TARGETS maskwright RUNTIME DESTINATION bin)

foreach(program numbra maskwright)
  foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${program}-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
  endforeach()
endforeach()

# The link and the entries' Exec lines name the prefix of the install, which `--prefix` may
# choose only then; a staging DESTDIR is no part of them.
install(CODE "set(NUMBRA_PROGRAM_DIR \"${NUMBRA_PROGRAM_DIR}\")
set(NUMBRA_DESKTOP_SOURCE \"${PROJECT_SOURCE_DIR}/resources/desktop\")
set(NUMBRA_DESKTOP_MADE \"${CMAKE_BINARY_DIR}/desktop\")")
install(CODE [[
  set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/numbra")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  message(STATUS "Installing: ${link}")
  file(CREATE_LINK "../${NUMBRA_PROGRAM_DIR}/numbra" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/bin/numbra")
  foreach(program numbra maskwright)
    file(READ "${NUMBRA_DESKTOP_SOURCE}/${program}.desktop.in" entry)
    string(REPLACE "@NUMBRA_BIN_DIR@" "${CMAKE_INSTALL_PREFIX}/bin" entry "${entry}")
    file(WRITE "${NUMBRA_DESKTOP_MADE}/${program}.desktop" "${entry}")
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
         FILES "${NUMBRA_DESKTOP_MADE}/${program}.desktop")
  endforeach()
]])
