# Sources are found by folder, so a file lands in its layer by where it lives and a wrong
# include across layers fails to build instead of slipping through a shared list.

# A layer with no sources yet is an interface target, so later layers can link it already.
# PCH_FROM shares another layer's precompiled header: each one is over 100 MB on disk.
function(tarnel_add_layer name)
  cmake_parse_arguments(ARG "" "PCH_FROM" "SOURCES;PUBLIC_LINK;PCH" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK})
    if(ARG_PCH_FROM)
      target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
    elseif(ARG_PCH)
      target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    tarnel_rescan_moc_on_new_sources(${name} ${ARG_SOURCES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LINK})
  endif()
endfunction()

# The layer of a path relative to src/ (or to tests/, which mirrors it):
# platform, data, services, sync, presentation or domain.
function(tarnel_layer_of path out)
  if(path MATCHES "^core/platform/")
    set(layer platform)
  elseif(path MATCHES "^core/database/|/data/")
    set(layer data)
  elseif(path MATCHES "^core/services/")
    set(layer services)
  elseif(path MATCHES "^core/api/|^core/lan_sync/" AND NOT path MATCHES "^core/lan_sync/sync_mode")
    set(layer sync)
  elseif(path MATCHES "^app/|^shared/widgets/|^shared/animations/|/presentation/")
    set(layer presentation)
  else()
    set(layer domain)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# AUTOMOC misses a new Q_OBJECT header that a re-glob adds to an existing build directory: its
# step does not depend on the source list. When the list changes, dropping the step's stamp makes
# moc scan again.
function(tarnel_rescan_moc_on_new_sources target)
  string(JOIN "\n" listing ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL listing)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${list_file}" "${listing}")
  endif()
endfunction()
