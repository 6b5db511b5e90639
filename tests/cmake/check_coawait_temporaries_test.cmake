# Runs the co_await temporaries check on one coroutine body per case and compares the lines it
# refuses with the lines expected.
#   cmake -DCHECK=<check_coawait_temporaries.cmake> -DWORK=<scratch folder> -P check_coawait_temporaries_test.cmake
cmake_minimum_required(VERSION 3.25)

# body (~ stands for ;, which a CMake list cannot hold) | the body's lines refused, comma-separated
set(cases
  # Aggregates and braced lists: affected wherever they stand in the awaiting statement.
  "auto loaded = co_await m_getSettings.call(NoParams{})~|1"
  "co_await m_dao.put(stored.copyWith({.updatedAt = now}))~|1"
  "co_await m_dao.put(\n    (*stored)->copyWith({.updatedAt = m_clock.now(), .sortOrder = 2}))~|2"
  "co_await r.changeItem(0, {.isFavorite = true})~|1"
  "co_await show(QList<int>{1, 2})~|1"
  "int sum = Pair{a, b}.first + co_await count()~|1"
  "emitState(Loaded{.settings = co_await load()})~|1"
  "loaded = Loaded{co_await load()}~|1"
  "co_return co_await save(Row{.id = id})~|1"
  "co_return {co_await first(), 1}~|1"
  "if (co_await save(Row{.id = id})) {\n    done()~\n}|1"
  "while (!co_await step(\n           Cursor{at})) {\n}|2"
  # A comment before the list is no code: the list still follows the comma.
  "co_await send(name, // the options\n             {.a = 1, .name = name})~|2"
  "co_await send(name, /* the options */ {.a = 1})~|1"
  "co_await send(name, /* the\n   options */\n             {.a = 1})~|3"
  "co_await say(\"[\", Row{1})~\nsay(\"]\")~|1"
  "co_await say(\"a\\\"{ // \", '\\'', Row{1})~ // x|1"
  # A class built with braces cannot be told from an aggregate by its text.
  "co_await rename(QString{name})~|1"
  # Lambdas that copy what they capture.
  "co_await run([copy] { return copy.size()~ })~|1"
  "co_await run([=] { return 1~ })~|1"
  "co_await run([self = QPointer(this)]() { return self~ })~|1"
  "co_await run([&, name] { return name~ })~|1"
  "co_await run([*this] { return 1~ })~|1"
  # Inside a coroutine lambda's body each statement stands alone.
  "co_await AppBootstrap::initSafely(name, [&]() -> QCoro::Task<> {\n    co_await inner(NoParams{})~\n    co_return~\n})~|2"
  "co_await first(Row{1})~\nco_await second(Row{2})~|1,2"
  # Named before, or not a temporary the compiler mishandles.
  "auto stored = co_await m_dao.get(id)~|"
  "co_await m_dao.put(SettingsModel::fromEntity(stamped))~|"
  "co_await save(std::move(row))~|"
  "co_await rename(QString(name))~|"
  "co_await show(QList<TrustedDevice>())~|"
  "Settings::Changes changes{.themeMode = mode}~\nauto updated = settings->copyWith(changes)~\nco_await m_settings.updateSettings(std::move(updated))~|"
  "Loaded loaded{.settings = co_await load()}~|"
  "auto loaded = Loaded{.settings = co_await load()}~|"
  "co_await m_dao.getById(ids[i])~|"
  "auto [found, written] = co_await m_dao.change(id)~|"
  "const auto &[found, written] = co_await m_dao.change(id)~|"
  # Lambdas that capture nothing or only references have nothing to destroy.
  "co_await run([] { return 1~ })~|"
  "co_await run([&] { return value~ })~|"
  "co_await run([this] { return m_value~ })~|"
  "co_await run([&table, &key](DbSession &session) { return Row{key}~ })~|"
  "co_await run([&name = m_name]() -> QCoro::Task<> { co_return~ })~|"
  # Braces outside the awaiting statement, or not code.
  "use(Row{1})~\nco_await save(row)~|"
  "if (ready) {\n    use(Row{1})~\n} else if (co_await ready()) {\n    use(Row{2})~\n}|"
  "for (const Row &row : co_await rows()) {\n    use(Row{row})~\n}|"
  "if (co_await ready()) use(Row{1})~|"
  "co_await say(QStringLiteral(\"{.a = 1} [x] {\"))~ // Row{1} [copy] {\n|"
  "co_await say(R\"({\"blocks\": [{\"a\": 1}]})\")~|"
  "co_await say('{')~|"
  "/* co_await save(Row{1})~ */\n// co_await save(Row{2})~\nint co_awaited{1}~|")

set(mismatches "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 body)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 1)
    list(GET fields 1 expected)
    string(REPLACE "," ";" expected "${expected}")
  endif()
  math(EXPR index "${index} + 1")
  string(REPLACE "~" ";" body "${body}")
  string(REPLACE "\n" "\n    " body "${body}")
  set(root ${WORK}/case_${index})
  file(REMOVE_RECURSE ${root})
  # The body starts on the file's second line.
  file(WRITE ${root}/src/core/probe.cpp "QCoro::Task<> Probe::run() {\n    ${body}\n}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX MATCHALL "src/core/probe\\.cpp:[0-9]+:" named "${out}")
  set(refused "")
  foreach(place IN LISTS named)
    string(REGEX REPLACE ".*:([0-9]+):" "\\1" line "${place}")
    math(EXPR line "${line} - 1")
    list(APPEND refused ${line})
  endforeach()
  if(NOT rc EQUAL 0 AND refused STREQUAL "")
    set(refused "a failure naming no line")
  elseif(rc EQUAL 0 AND NOT refused STREQUAL "")
    set(refused "lines named but passed")
  endif()
  if(NOT "${refused}" STREQUAL "${expected}")
    string(APPEND mismatches "\n  case ${index}: expected [${expected}], refused [${refused}]\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(mismatches)
  message(FATAL_ERROR "the co_await temporaries check judged wrongly:${mismatches}")
endif()
