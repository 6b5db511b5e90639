# Runs the layer include check on small source trees, one include each, and compares its verdict.
#   cmake -DCHECK=<check_layer_includes.cmake> -DWORK=<scratch folder> -P check_layer_includes_test.cmake
cmake_minimum_required(VERSION 3.25)

# Headers every case's tree holds, one per layer.
set(headers core/database/database.h core/services/backup/backup.h core/platform/secure_store.h
            core/lan_sync/sync_mode.h core/lan_sync/lan_session.h features/notes/data/notes_repository.h
            features/notes/domain/note.h shared/widgets/button.h)

# file | include line | verdict
set(cases
  "features/notes/domain/note_rules.h|#include \"core/database/database.h\"|refused"
  "features/notes/domain/note_rules.h|#include <QtWidgets/QWidget>|refused"
  "features/notes/domain/note_rules.h|#include <QtGui/QColor>|refused"
  "features/notes/domain/note_rules.h|#include <qcoro/qcoronetworkreply.h>|refused"
  "features/notes/domain/note_rules.h|#include \"core/platform/secure_store.h\"|refused"
  "features/notes/domain/note_rules.h|#include \"core/lan_sync/sync_mode.h\"|allowed"
  "features/notes/domain/note_rules.h|#include <qcoro/qcorotask.h>|allowed"
  "features/notes/domain/note_rules.cpp|#include \"../data/notes_repository.h\"|refused"
  "features/notes/domain/note_rules.cpp|  #  include \"core/database/database.h\"|refused"
  "features/notes/domain/note_rules.cpp|#include \"note_rules.moc\"|allowed"
  "features/notes/data/notes_store.cpp|#include \"features/notes/domain/note.h\"|allowed"
  "features/notes/data/notes_store.cpp|#include \"shared/widgets/button.h\"|refused"
  "core/database/statement.cpp|#include <sqlite3.h>|allowed"
  "core/database/statement.cpp|#include <openssl/evp.h>|refused"
  "core/api/sync_client.cpp|#include \"core/services/backup/backup.h\"|refused"
  "core/api/sync_client.cpp|#include \"core/platform/secure_store.h\"|allowed"
  "core/api/sync_client.cpp|#include <QtNetwork/QNetworkReply>|allowed"
  "core/platform/preferences.h|#include \"core/database/database.h\"|refused"
  "core/services/first_run/first_run.cpp|#include \"core/lan_sync/lan_session.h\"|refused"
  "core/services/first_run/first_run.cpp|#include <QtDBus/QDBusMessage>|refused"
  "app/shell/main_window.cpp|#include \"core/lan_sync/lan_session.h\"|allowed"
  "app/shell/main_window.cpp|#include <QtWidgets/QWidget>|allowed")

set(mismatches "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  math(EXPR index "${index} + 1")
  set(root ${WORK}/case_${index})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    file(WRITE ${root}/${header} "#pragma once\n")
  endforeach()
  file(WRITE ${root}/${file} "#pragma once\n\n#include <QString>\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    set(verdict allowed)
  else()
    set(verdict refused)
    # A refusal names the file, so the developer knows where to look.
    if(NOT out MATCHES "${file}:")
      set(verdict "refused without naming the file")
    endif()
  endif()
  if(NOT verdict STREQUAL expected)
    string(APPEND mismatches "\n  ${file}: ${line}: expected ${expected}, was ${verdict}\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(mismatches)
  message(FATAL_ERROR "the layer include check judged wrongly:${mismatches}")
endif()
