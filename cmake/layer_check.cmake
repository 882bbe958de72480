# The layer check as a build step: scripts/check-layers runs on a source tree before anything that
# depends on the target compiles, again whenever a file of the tree or its layers.txt changes, and
# an include that breaks the layers fails the build with its file, line and layers.
set(CIRELUMO_CHECK_LAYERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../scripts/check-layers)

function(cirelumo_layer_check target src_dir)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    # Every file of the tree, as the check reads every one that may be C or C++.
    file(GLOB_RECURSE checked_files CONFIGURE_DEPENDS ${src_dir}/*)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${Python3_EXECUTABLE} ${CIRELUMO_CHECK_LAYERS_SCRIPT} ${src_dir}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${CIRELUMO_CHECK_LAYERS_SCRIPT} ${src_dir}/layers.txt ${checked_files}
        COMMENT "Checking the includes of ${src_dir} against its layers"
        VERBATIM)
    add_custom_target(${target} DEPENDS ${stamp})
endfunction()
