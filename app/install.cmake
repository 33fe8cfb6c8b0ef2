# Installation: the program and the console script host beside it, the program's desktop entry
# and its icon in the sizes the desktop's icon theme looks for, so that the program appears in the
# desktop's application menu.
include(GNUInstallDirs)

install(TARGETS vbscriptvcl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vbscript_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/vbscriptvcl.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The theme icons are cut out of the window's own icon, so the two cannot drift apart.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
add_executable(IcoToPng tools/IcoToPng.cpp)
target_link_libraries(IcoToPng PRIVATE Qt6::Core Qt6::Gui)

set(kv_app_icon ${CMAKE_CURRENT_SOURCE_DIR}/resources/QUIN.ico)
set(kv_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(kv_icon_args)
set(kv_icon_files)
foreach(size 16 32 48)
  set(png ${kv_icon_dir}/${size}x${size}/vbscriptvcl.png)
  list(APPEND kv_icon_args ${size}=${png})
  list(APPEND kv_icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(
  OUTPUT ${kv_icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_icon_dir}/16x16 ${kv_icon_dir}/32x32 ${kv_icon_dir}/48x48
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:IcoToPng> ${kv_app_icon} ${kv_icon_args}
  DEPENDS IcoToPng ${kv_app_icon}
  COMMENT "Cutting the theme icons out of QUIN.ico"
  VERBATIM)
add_custom_target(vbscriptvcl_icons ALL DEPENDS ${kv_icon_files})
add_dependencies(vbscriptvcl vbscriptvcl_icons)
