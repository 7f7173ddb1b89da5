# Installs the build into a temporary prefix and checks the installed files and programs.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  bin/kalvora bin/kalvora-rechner
  share/applications/de.kalvora.Kalvora.desktop
  share/metainfo/de.kalvora.Kalvora.metainfo.xml
  share/mime/packages/kalvora-backup.xml
  share/man/man1/kalvora.1.gz share/man/man1/kalvora-rechner.1.gz
  share/doc/kalvora/NOTICE share/doc/kalvora/LICENSE share/doc/kalvora/copyright)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/de.kalvora.Kalvora.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed programs run from their place, with nothing of the build tree.
execute_process(COMMAND ${PREFIX}/bin/kalvora-rechner text Anna OUTPUT_VARIABLE out RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT out MATCHES "\"goldenTriangle\":\"775\"")
  message(FATAL_ERROR "installed kalvora-rechner: ${result} ${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PREFIX}/bin/kalvora --help
                OUTPUT_VARIABLE out RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0 OR NOT out MATCHES "--pdf")
  message(FATAL_ERROR "installed kalvora --help: ${result} ${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
