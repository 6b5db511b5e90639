# The journeys: the shipped composition (`tarnelAppMain` with the Linux platform) in a real window
# under Xvfb and openbox, on a private session bus with an unlocked keyring, driven as a user
# drives it. App's entry is compiled in rather than loaded from libApp.so, so that a journey can
# reach the widgets' own types: a second copy of the code behind dlopen would not share them.
# Included from tests/CMakeLists.txt, so that it shares the test support's precompiled header.
file(GLOB journey_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/journeys/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/journeys/*.h)
add_executable(tarnel_journeys ${journey_sources} ${PROJECT_SOURCE_DIR}/src/app/app_entry.cpp)
target_link_libraries(tarnel_journeys PRIVATE tarnel_presentation tarnel_linux tarnel_test_support
                      GTest::gtest Qt6::Test SQLite::SQLite3)
set(journey_data ${CMAKE_CURRENT_BINARY_DIR}/journeys_data)
target_compile_definitions(tarnel_journeys PRIVATE TARNEL_JOURNEY_DATA_DEFAULT="${journey_data}"
                           TARNEL_PROGRAM="$<TARGET_FILE:Tarnel>")
# Some journeys start the program as it ships: the runner with App beside it.
add_dependencies(tarnel_journeys Tarnel)
tarnel_rescan_moc_on_new_sources(tarnel_journeys ${journey_sources})
tarnel_unity_by_folder(tarnel_journeys)
target_precompile_headers(tarnel_journeys REUSE_FROM tarnel_test_support)

# Each journey runs on an X server, a bus and a keyring of its own, so journeys run side by side.
set(journey_wrappers ${PROJECT_SOURCE_DIR}/tests/support/bus/with_private_bus.sh keyring
    ${PROJECT_SOURCE_DIR}/tests/support/x11/with_window_manager.sh)
add_test(NAME journeys_data COMMAND ${journey_wrappers} $<TARGET_FILE:tarnel_journeys>
         --gtest_filter=JourneyData.MakeTheLargeDataSetOnce)
set_tests_properties(journeys_data PROPERTIES FIXTURES_SETUP journeys_data LABELS journeys TIMEOUT 300
                     SKIP_RETURN_CODE 77 ENVIRONMENT TARNEL_JOURNEY_DATA=${journey_data})
# Journeys on the shared large data set wait for it; the others start from homes of their own.
set(large_data_journeys ActivitiesModesBeforeAndAfterARestart KnowledgeGridAndGraphWithAThousandPages
    SearchAndOpenTheResult)
set(own_home_journeys FirstStartAsAGuest CreateCompleteAndUndoAnActivity TickATagOnASeriesRow
    PickADayThenDoneInTheDateSheet TheBoardAndASimpleTableAtAThousandPixels
    DragABlockInTheDaysGrid DragABlockInTheTimeline
    WriteAPageWithMarksAndATable AddAnImageFromAFile DatabaseWithItsFourViews UndoARowDeletionAndOpenTheRow
    TypeIntoANewRowsPage CarryALineWhileAnUndoChangesThePage
    CanvasWithAConnection AnotherDevicesEditShowsInTheLineBeingTypedIn
    SwipeAFavouriteOutWhileItsPageIsTypedIn ScreensAtRestCostAlmostNothing SettingsInEveryLookAtBothScales
    SettingsOnADarkDesktop TheFormsEndAtNarrowWidths AnOpenFormTakesTheNewLanguage
    ASecondStartBringsTheFirstWindowToTheFrontAndEnds TwoStartsAtOnceLeaveOneWindow
    PagesOpenInTabsOutlastAMoveOfTheNavigationAndAScaleChange)
# Journeys that still show a fault of the program as it ships: listed by ctest as disabled, so
# that they are seen, until the fault is mended. Run one by hand with `ctest -R <name>` after
# removing it here.
# None today.
set(journeys_showing_open_faults)
foreach(journey IN LISTS large_data_journeys own_home_journeys)
  add_test(NAME journey_${journey} COMMAND ${journey_wrappers} $<TARGET_FILE:tarnel_journeys>
           --gtest_filter=Journeys.${journey})
  set_tests_properties(journey_${journey} PROPERTIES LABELS journeys TIMEOUT 300 SKIP_RETURN_CODE 77
                       ENVIRONMENT TARNEL_JOURNEY_DATA=${journey_data})
  if(journey IN_LIST journeys_showing_open_faults)
    set_tests_properties(journey_${journey} PROPERTIES DISABLED TRUE)
  endif()
endforeach()
foreach(journey IN LISTS large_data_journeys)
  set_tests_properties(journey_${journey} PROPERTIES FIXTURES_REQUIRED journeys_data)
endforeach()
