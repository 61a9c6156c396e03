# The fuzz targets, each declared once here and read by two builds: fuzz/CMakeLists.txt makes each a
# libFuzzer program (clang, by hand, through build.sh); the regular build (fuzz/ReplaySeeds.cmake)
# makes each a program that runs the target's entry point on every seed of its corpus, as a test,
# so that a target that no longer builds, or crashes on a seed, fails there.
#
# qira_fuzz_target(<program> NAME <name build.sh takes> HARNESS <file here> CORPUS <seed folder, from here>
#                  [SOURCES <files under src>...] [LIBS <libraries>...] [DEFINES <definitions>...]
#                  [DICT <dictionary here>] [MAX_LEN <bytes>] [OPTIONS <libFuzzer options>...])
#
# Before including this file, a build defines the library qira_fuzz_base (the model layers:
# platform/core and rtti, model, model/json, orm, platform/script), QIRA_FUZZ_PROGRAM_SUFFIX (added to
# each program's name) and qira_fuzz_finish(<target> <name> <corpus> <dict> <max_len> <options>),
# which gives a declared program what that build adds.
set(QIRA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(QIRA_SRC ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

find_package(Qt6 REQUIRED COMPONENTS Core Gui)
find_package(ZLIB REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

function(qira_fuzz_target program)
  cmake_parse_arguments(ARG "" "NAME;HARNESS;CORPUS;DICT;MAX_LEN" "SOURCES;LIBS;DEFINES;OPTIONS" ${ARGN})
  set(target ${program}${QIRA_FUZZ_PROGRAM_SUFFIX})
  list(TRANSFORM ARG_SOURCES PREPEND ${QIRA_SRC}/)
  add_executable(${target} ${QIRA_FUZZ_DIR}/${ARG_HARNESS} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${QIRA_SRC})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LIBS})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  if(ARG_DICT)
    set(ARG_DICT ${QIRA_FUZZ_DIR}/${ARG_DICT})
  endif()
  get_filename_component(corpus ${QIRA_FUZZ_DIR}/${ARG_CORPUS} ABSOLUTE)
  qira_fuzz_finish(${target} "${ARG_NAME}" "${corpus}" "${ARG_DICT}" "${ARG_MAX_LEN}" "${ARG_OPTIONS}")
endfunction()

# The entity-graph JSON reader (and the writer on what it read).
qira_fuzz_target(entity_json_reader_fuzz NAME entity HARNESS EntityJsonReaderFuzz.cpp CORPUS corpus
  DICT entity_json.dict LIBS qira_fuzz_base)
# The JSON models kept in entity text fields; the models the newer screens read live with their screens.
qira_fuzz_target(json_models_fuzz NAME models HARNESS JsonModelsFuzz.cpp CORPUS corpus-models
  DICT json_models.dict SOURCES screens/clientbuilding/UtilityData.cpp LIBS qira_fuzz_base)
# The expression engine on trees and blocks read from JSON, scripts included.
qira_fuzz_target(expression_tree_fuzz NAME expressions HARNESS ExpressionTreeFuzz.cpp CORPUS corpus-expressions
  DICT expressions.dict
  SOURCES proposal/ExpressionEngine.cpp proposal/ExpressionVariables.cpp proposal/ExpressionBlocks.cpp
          proposal/ExpressionJson.cpp proposal/ExpressionConversions.cpp proposal/DataAccessor.cpp
          app/ProgramCaches.cpp app/MessageService.cpp
  LIBS qira_fuzz_base ZLIB::ZLIB)
# The drawings document reader, with the controls' Qt Gui path type.
qira_fuzz_target(drawing_json_fuzz NAME drawing HARNESS DrawingJsonFuzz.cpp CORPUS corpus-drawing
  SOURCES components/DrawingJson.cpp components/PathData.cpp LIBS qira_fuzz_base Qt6::Gui)
# The script interpreter: the interpreter's test corpus is its seeds; a run that takes seconds is
# a hang the step limit missed.
qira_fuzz_target(script_interpreter_fuzz NAME script HARNESS ScriptInterpreterFuzz.cpp CORPUS ../tests/data/script
  DICT script.dict OPTIONS -timeout=10 LIBS qira_fuzz_base)
# The catalogue search index reader needs only its own modules; long inputs reach a line over the
# reader's line limit.
qira_fuzz_target(search_index_reader_fuzz NAME search HARNESS SearchIndexReaderFuzz.cpp CORPUS corpus-search
  DICT search_index.dict MAX_LEN 140000
  SOURCES proposal/SearchIndexFile.cpp proposal/SearchItem.cpp platform/core/LargeBlocks.cpp)
# The report service's request matching, apart from any socket.
qira_fuzz_target(report_router_fuzz NAME router HARNESS ReportRouterFuzz.cpp CORPUS corpus-router
  DICT report_router.dict SOURCES report/ReportRouter.cpp report/ServiceKey.cpp)
# The report service's strict reading of a request's head and of a chunked body's framing.
qira_fuzz_target(request_head_fuzz NAME head HARNESS RequestHeadFuzz.cpp CORPUS corpus-head
  DICT request_head.dict SOURCES report/RequestHead.cpp)
# config.xml and the service-address check.
qira_fuzz_target(config_file_fuzz NAME config HARNESS ConfigFileFuzz.cpp CORPUS corpus-config
  DICT config_file.dict SOURCES app/IniFile.cpp app/ServiceAddress.cpp app/AppFolders.cpp LIBS qira_fuzz_base)
# The catalogue line splitter and the cut of a catalogue line's item.
qira_fuzz_target(catalogue_csv_fuzz NAME csv HARNESS CatalogueCsvFuzz.cpp CORPUS corpus-csv
  SOURCES app/CsvLine.cpp LIBS qira_fuzz_base)
# Names of files from outside data: photos and pages, archive entries, logos, catalogue files.
qira_fuzz_target(file_names_fuzz NAME names HARNESS FileNamesFuzz.cpp CORPUS corpus-names
  SOURCES cloud/CatalogueArchive.cpp cloud/StorageFull.cpp app/BuildInfo.cpp app/AppFolders.cpp DEFINES QIRA_BUILD_NUMBER=0
  LIBS qira_fuzz_base PkgConfig::LIBZIP)
# The catalogue archive reader.
qira_fuzz_target(catalogue_archive_fuzz NAME archive HARNESS CatalogueArchiveFuzz.cpp CORPUS corpus-archive
  SOURCES cloud/CatalogueArchive.cpp cloud/StorageFull.cpp LIBS qira_fuzz_base PkgConfig::LIBZIP)
# The logo associations, with programs in a store in memory.
file(GLOB db_sources CONFIGURE_DEPENDS RELATIVE ${QIRA_SRC} ${QIRA_SRC}/platform/db/*.cpp)
qira_fuzz_target(logo_associations_fuzz NAME logos HARNESS LogoAssociationsFuzz.cpp CORPUS corpus-logos
  SOURCES cloud/LogoHelper.cpp cloud/CatalogueArchive.cpp cloud/StorageFull.cpp app/AppFolders.cpp ${db_sources}
  LIBS qira_fuzz_base SQLiteCpp PkgConfig::LIBZIP Qt6::Gui)
# The cloud service's answers as the resources and the synchronisation job read them.
qira_fuzz_target(cloud_answer_fuzz NAME cloud HARNESS CloudAnswerFuzz.cpp CORPUS corpus-cloud
  DICT json_models.dict SOURCES cloud/RVXAnswer.cpp cloud/RVXModel_Program.cpp LIBS qira_fuzz_base)
