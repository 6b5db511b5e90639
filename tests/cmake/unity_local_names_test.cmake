# The names a file keeps to itself decide which files may share a unity unit: a name missed lets a
# clash through to the compiler, a name invented splits units for nothing.
#   cmake -DLAYERS=<TarnelLayers.cmake> -DWORK=<scratch folder> -P unity_local_names_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})

# source text (~ stands for ;, which a CMake list cannot hold) | the names expected, comma-separated
set(cases
  "namespace {\nconst QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0))~\n} // namespace\n|kNow"
  "namespace {\nQDateTime at(QDate day, int hour = 0) {\n    return {}~\n}\n} // namespace\n|at"
  "namespace {\nconstexpr AppIcon kAdd = AppIcon::round(0xE145)~\nconstexpr int kGap{4}~\n} // namespace\n|kAdd,kGap"
  "namespace {\ntemplate <typename T>\nT run(QCoro::Task<T> task) {\n}\n} // namespace\n|run"
  "namespace {\nstruct Case {\n    int day~\n}~\nclass Probe final : public QObject {\n}~\nenum class Kind { a }~\n} // namespace\n|Case,Probe,Kind"
  "namespace {\n::testing::AssertionResult near(QColor a, QColor b) {\n}\nstd::optional<QDate> parsed(const QString &text) {\n}\n} // namespace\n|near,parsed"
  "namespace {\nstd::function<void(QWidget *)> scene(std::function<void(int)> then = {}) {\n}\nconst std::map<int, std::vector<int>> kRows{}~\n} // namespace\n|scene,kRows"
  "namespace {\nusing database_test::await~\nusing namespace std::chrono_literals~\nTEST(Clock, Ticks) {\n}\n} // namespace\n|await=database_test__await"
  "namespace {\nusing Json = nlohmann::ordered_json~\n} // namespace\nusing lan_test::waitUntil~\nusing namespace std::chrono_literals~\n|Json=nlohmann__ordered_json,waitUntil=lan_test__waitUntil"
  "static void PrintTo(const QDate &day, std::ostream *out) {\n}\nQString Formatter::text() const {\n}\n|PrintTo"
  "namespace {\nconst Logger &log() {\n}\n} // namespace\n\nvoid Service::run() {\n    log().info(\"x\")~\n}\n|log")

set(mismatches "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 text)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 1)
    list(GET fields 1 expected)
    string(REPLACE "," ";" expected "${expected}")
  endif()
  math(EXPR index "${index} + 1")
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "~" "\;" text "${text}")
  file(WRITE ${WORK}/case_${index}.cpp "${text}")
  tarnel_file_local_names(${WORK}/case_${index}.cpp names)
  if(NOT "${names}" STREQUAL "${expected}")
    string(APPEND mismatches "\n  case ${index}: expected [${expected}], found [${names}]")
  endif()
endforeach()

# The same alias twice is no clash; two different ones under one name are.
file(WRITE ${WORK}/alias_a.cpp "namespace {\nusing Json = nlohmann::ordered_json;\n} // namespace\n")
file(WRITE ${WORK}/alias_b.cpp "namespace {\nusing Json = nlohmann::ordered_json;\n} // namespace\n")
tarnel_file_local_names(${WORK}/alias_a.cpp a)
tarnel_file_local_names(${WORK}/alias_b.cpp b)
if(NOT a OR NOT a STREQUAL b)
  string(APPEND mismatches "\n  one alias read as [${a}] and [${b}]")
endif()
file(REMOVE_RECURSE ${WORK})

if(mismatches)
  message(FATAL_ERROR "file-local names were read wrongly:${mismatches}")
endif()
