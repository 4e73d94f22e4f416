# velomar_fuzz_targets: the bodies of the fuzz targets, shared by the fuzzers and the corpus
# replay test. Guarded so that both the fuzz folder and the tests may include it.
if(NOT TARGET velomar_fuzz_targets)
  add_library(velomar_fuzz_targets STATIC
    ${CMAKE_CURRENT_LIST_DIR}/targets/ScratchFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/ScenarioTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/LanguageFileTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/FavoritesFileTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/AutostartEntryTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/InstanceMessageTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/TrayDecodeTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/targets/XEmbedDecodeTarget.cpp
  )
  target_include_directories(velomar_fuzz_targets PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(velomar_fuzz_targets PUBLIC velomar_sim velomar_settings velomar_model
                                                    velomar_linux velomar_instance_message
                                                    velomar_tray_decode velomar_xembed_decode)
endif()
