# ONNX Runtime, the neural voices' model runtime. Debian has no package of it:
# scripts/setup-onnxruntime.sh (run by `make deps`) unpacks the pinned headers and library outside
# the source tree, and this file finds them there. The library is linked by its full path, so
# CMake records its folder as the run path of every program that uses it: no LD_LIBRARY_PATH.
set(TOLVEX_ONNXRUNTIME_PACKAGE_VERSION 0.4.9)

if(DEFINED ENV{TOLVEX_ONNXRUNTIME_ROOT})
  set(_tolvex_ort_root "$ENV{TOLVEX_ONNXRUNTIME_ROOT}")
else()
  set(_tolvex_ort_root "$ENV{HOME}/.cache/tolvex/onnxruntime-${TOLVEX_ONNXRUNTIME_PACKAGE_VERSION}")
endif()
set(TOLVEX_ONNXRUNTIME_ROOT "${_tolvex_ort_root}" CACHE PATH "Folder holding ONNX Runtime's include/ and lib/")

find_path(TOLVEX_ONNXRUNTIME_INCLUDE_DIR onnxruntime_cxx_api.h
          PATHS ${TOLVEX_ONNXRUNTIME_ROOT}/include NO_DEFAULT_PATH)
find_library(TOLVEX_ONNXRUNTIME_LIBRARY NAMES onnxruntime
             PATHS ${TOLVEX_ONNXRUNTIME_ROOT}/lib NO_DEFAULT_PATH)

if(NOT TOLVEX_ONNXRUNTIME_INCLUDE_DIR OR NOT TOLVEX_ONNXRUNTIME_LIBRARY)
  message(FATAL_ERROR "ONNX Runtime was not found in ${TOLVEX_ONNXRUNTIME_ROOT}. "
                      "Run scripts/setup-onnxruntime.sh (or `make deps`), or configure with "
                      "-DTOLVEX_ONNXRUNTIME=OFF to build without neural voices.")
endif()

# Headers only: the library is opened on first use (src/speech/onnx_model_runtime.cpp), from the
# folder the installed program's run path names, else from where the build found it.
add_library(tolvex_onnxruntime INTERFACE IMPORTED GLOBAL)
set_target_properties(tolvex_onnxruntime PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${TOLVEX_ONNXRUNTIME_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS "TOLVEX_HAS_ONNXRUNTIME;TOLVEX_ONNXRUNTIME_BUILD_LIBRARY=\"${TOLVEX_ONNXRUNTIME_LIBRARY}\""
  INTERFACE_LINK_LIBRARIES ${CMAKE_DL_LIBS})
message(STATUS "ONNX Runtime: ${TOLVEX_ONNXRUNTIME_LIBRARY}")
