# The bodies of the fuzz targets and what they check against, shared by the
# fuzz targets (fuzz/) and the tests that replay their inputs, so that
# neither includes the other.
if(NOT TARGET korvane_fuzz_cases)
  add_library(korvane_fuzz_cases STATIC
    ${CMAKE_CURRENT_LIST_DIR}/EngineFuzzCases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceMatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordCaseRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceRecordLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceRecordWalk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlFuzzCases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XmlRecordCheck.cpp
  )
  get_filename_component(korvane_tests_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  target_include_directories(korvane_fuzz_cases PUBLIC ${korvane_tests_dir})
  target_link_libraries(korvane_fuzz_cases PUBLIC korvane_engine korvane_xml
                        PRIVATE korvane_warnings)
  # The HTML report's body apart, so that the other targets need not link the
  # export library.
  add_library(korvane_export_fuzz_cases STATIC ${CMAKE_CURRENT_LIST_DIR}/ExportFuzzCases.cpp)
  target_include_directories(korvane_export_fuzz_cases PUBLIC ${korvane_tests_dir})
  target_link_libraries(korvane_export_fuzz_cases PUBLIC korvane_export PRIVATE korvane_warnings)
endif()
