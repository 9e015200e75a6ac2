# Runs the ANTLR 3 tool on one grammar: its chatter stays out of the build
# log unless the tool fails, and a failure fails the build.
execute_process(
    COMMAND ${ANTLR3} -lib ${VOCAB_DIR} -o ${OUTPUT_DIR} ${GRAMMAR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "antlr3 failed on ${GRAMMAR} (${result}):\n${output}")
endif()
