# Sources are found by folder, so a file lands in its layer by where it lives and a wrong
# include across layers fails to build instead of slipping through a shared list.

# A layer with no sources yet is an interface target, so later layers can link it already.
# PCH_FROM shares another layer's precompiled header: each one is over 100 MB on disk.
# The layers it links come from TARNEL_LAYER_LINKS_<layer> below, which the include check reads too.
function(tarnel_add_layer name)
  cmake_parse_arguments(ARG "" "PCH_FROM" "SOURCES;PUBLIC_LINK;PCH" ${ARGN})
  string(REGEX REPLACE "^tarnel_" "" layer ${name})
  foreach(linked IN LISTS TARNEL_LAYER_LINKS_${layer})
    list(PREPEND ARG_PUBLIC_LINK tarnel_${linked})
  endforeach()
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
    tarnel_unity_by_folder(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LINK})
  endif()
endfunction()

# The layers each layer links directly; its reach is the closure of this.
set(TARNEL_LAYER_LINKS_platform "")
set(TARNEL_LAYER_LINKS_domain "")
set(TARNEL_LAYER_LINKS_data domain)
set(TARNEL_LAYER_LINKS_services data platform)
set(TARNEL_LAYER_LINKS_sync data platform)
set(TARNEL_LAYER_LINKS_presentation domain data services sync platform)

# Headers of outside libraries that only some layers link, by the lowest layer that links them
# ("none" for libraries no layer of src/ links). A bare <QColor> already fails below the layer that
# links its Qt module; a <QtGui/QColor> does not, as every Qt module shares one include root.
set(TARNEL_LAYER_HEADERS
  "^Qt(Gui|Widgets)/" presentation
  "^Qt(Network|WebSockets)/" sync
  "^qcoro/qcoro(network|networkreply|abstractsocket|tcpserver|localsocket|websocket|websockets|websocketserver)[._]" sync
  "^QCoro(NetworkReply|AbstractSocket|TcpServer|LocalSocket|WebSocket|WebSocketServer|Network|WebSockets)$" sync
  "^sqlite3" data
  "^openssl/" sync
  "^(Qt(DBus|Test|HttpServer)/|qt6keychain/|avahi-|gtest/|gmock/|benchmark/)" none
  "^qcoro/qcoro(dbus|qml|quick|process|imageprovider)" none)

# The layers a layer's files may include: itself and everything it links, directly or not.
function(tarnel_layer_reach layer out)
  set(reach ${layer})
  set(queue ${TARNEL_LAYER_LINKS_${layer}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND queue ${TARNEL_LAYER_LINKS_${next}})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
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

# The names a source file declares for itself alone: at the top level of its anonymous namespaces,
# or `static` or `using` at file scope. Two files that share one cannot share a unity unit. A name
# that only stands for something declared elsewhere (an alias, a using-declaration) reads as
# name=what; two files may both hold it as long as it stands for the same thing.
function(tarnel_file_local_names path out)
  file(STRINGS ${path} lines REGEX "^[A-Za-z_:}]")
  set(names "")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace {")
      set(inside TRUE)
    elseif(line MATCHES "^} *// *namespace$")
      set(inside FALSE)
    elseif(inside OR line MATCHES "^static |^using ")
      string(REGEX REPLACE "^template *<[^>]*> *" "" line "${line}")
      string(REGEX REPLACE "^((static|inline|const|constexpr|constinit) +)+" "" line "${line}")
      if(line MATCHES "^[A-Z][A-Z0-9_]*\\(" OR line MATCHES "^using namespace")
        # Macros (TEST, ...) declare nothing of the file's own.
      elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*))[ \\;]*$")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" what)
        list(APPEND names "${CMAKE_MATCH_2}=${what}")
      elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=(.*)$")
        set(name ${CMAKE_MATCH_1})
        string(REGEX REPLACE "[ \\;]" "" what "${CMAKE_MATCH_2}")
        string(MAKE_C_IDENTIFIER "${what}" what)
        list(APPEND names "${name}=${what}")
      elseif(line MATCHES "^(struct|class|enum class|enum) +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND names ${CMAKE_MATCH_2})
      else()
        # Template arguments hide nothing of the file's own; std::function<void(int)> f() declares f.
        while(line MATCHES "<[^<>]*>")
          string(REGEX REPLACE "<[^<>]*>" "" line "${line}")
        endwhile()
        if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*) *[(=[{;]")
          list(APPEND names ${CMAKE_MATCH_1})
        endif()
      endif()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Unity builds pay most where many files parse and instantiate the same heavy headers: one unit of
# 30 files costs little more than the largest few of them alone, so a target's files share units
# across its folders. Each file, in path order, joins the first unit with room (at most
# TARNEL_UNITY_BATCH files) whose file-local names it does not clash with, else opens a new one. So
# new files need no list to be kept and may reuse a neighbour's helper names.
function(tarnel_unity_by_folder target)
  if(NOT TARNEL_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  set(units 0)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    tarnel_file_local_names(${path} names)
    set(chosen -1)
    set(unit 0)
    while(unit LESS units)
      if(unit_${unit}_filled LESS TARNEL_UNITY_BATCH)
        set(clash FALSE)
        foreach(name IN LISTS names)
          string(REGEX REPLACE "=.*" "" key "${name}")
          list(FIND unit_${unit}_keys "${key}" at)
          if(NOT at EQUAL -1)
            list(GET unit_${unit}_names ${at} held)
            if(NOT name MATCHES "=" OR NOT held STREQUAL name)
              set(clash TRUE)
              break()
            endif()
          endif()
        endforeach()
        if(NOT clash)
          set(chosen ${unit})
          break()
        endif()
      endif()
      math(EXPR unit "${unit} + 1")
    endwhile()
    if(chosen EQUAL -1)
      set(chosen ${units})
      math(EXPR units "${units} + 1")
      set(unit_${chosen}_filled 0)
      set(unit_${chosen}_names "")
      set(unit_${chosen}_keys "")
    endif()
    foreach(name IN LISTS names)
      string(REGEX REPLACE "=.*" "" key "${name}")
      list(APPEND unit_${chosen}_names "${name}")
      list(APPEND unit_${chosen}_keys "${key}")
    endforeach()
    math(EXPR unit_${chosen}_filled "${unit_${chosen}_filled} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${chosen})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class whose member has a type from an anonymous namespace warns once its file is included
  # into a unity file; in a .cpp of its own that is harmless.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
