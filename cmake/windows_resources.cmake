# tarnwick_windows_resources(TARGET DESCRIPTION): the application icon, a version resource
# (Polish, code page 1250, as the description is ASCII) and the application manifest, compiled
# into a Windows executable.
set(TARNWICK_FILE_VERSION "${PROJECT_VERSION}.0")
string(REPLACE "." "," TARNWICK_RC_VERSION_COMMAS "${TARNWICK_FILE_VERSION}")
set(tarnwick_windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
set(TARNWICK_RC_ICON ${tarnwick_windows_dir}/tarnwick.ico)
set(TARNWICK_RC_MANIFEST ${CMAKE_BINARY_DIR}/generated/tarnwick.manifest)
configure_file(${tarnwick_windows_dir}/tarnwick.manifest ${TARNWICK_RC_MANIFEST} @ONLY)

function(tarnwick_windows_resources target description)
    set(TARNWICK_RC_NAME "${target}")
    set(TARNWICK_RC_DESCRIPTION "${description}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${tarnwick_windows_dir}/tarnwick.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
        ${TARNWICK_RC_ICON} ${TARNWICK_RC_MANIFEST})
endfunction()
