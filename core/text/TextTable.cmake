# The text table res/texts.tsv becomes a generated source of qv_core, made by
# a small host tool that also refuses a faulty table.
add_executable(qv_texttablegen ${CMAKE_CURRENT_LIST_DIR}/gen/TextTableGen.cpp)
target_link_libraries(qv_texttablegen PRIVATE qv_warnings)

set(_qv_texts_tsv ${CMAKE_SOURCE_DIR}/res/texts.tsv)
set(_qv_texts_cpp ${CMAKE_CURRENT_BINARY_DIR}/TextTableData.cpp)
add_custom_command(
  OUTPUT ${_qv_texts_cpp}
  COMMAND qv_texttablegen ${_qv_texts_tsv} ${_qv_texts_cpp}
  DEPENDS qv_texttablegen ${_qv_texts_tsv}
  COMMENT "Generating the text table from res/texts.tsv"
  VERBATIM)
target_sources(qv_core PRIVATE ${_qv_texts_cpp})
