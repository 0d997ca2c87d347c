# cmake -DINPUT=file -DOUTPUT=file.gz -P GzipFile.cmake
# Compresses as Debian's tools do (gzip -9n): the most compression, and no
# name or time stamp inside, so the same input always gives the same bytes.
execute_process(COMMAND gzip -9nc INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
