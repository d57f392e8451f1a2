# JUCE's modules are compiled once into a static library that every target of ours links,
# instead of once per target. Its compile definitions and include paths are re-exported so
# that our code and JUCE's plug-in wrappers see exactly the configuration it was built with.

find_package(PkgConfig REQUIRED)
pkg_check_modules(ZELL_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib freetype2 fontconfig)

set(ZELL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(zell_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name} PRIVATE ${ARG_MODULES})
    target_compile_definitions(${name} PUBLIC ${ZELL_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    # Module availability flags and include paths come from JUCE's interface targets, which we
    # link privately so their sources are not compiled again into every consumer.
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_link_libraries(${name} PUBLIC PkgConfig::ZELL_SYSTEM_LIBS)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# The library inside the plug-in bundles.
zell_add_juce_library(zell_juce
    MODULES
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_processors
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_dsp
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
        JUCE_MODAL_LOOPS_PERMITTED=0)

# The test host loads bundles through JUCE's VST3 hosting; it never links the plug-in libraries.
if(ZELL_BUILD_TESTS OR ZELL_BUILD_BENCH)
    zell_add_juce_library(zell_juce_host
        MODULES
            juce::juce_core juce::juce_events juce::juce_data_structures
            juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_processors
            juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        DEFINITIONS
            JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
            JUCE_MODAL_LOOPS_PERMITTED=1)
endif()
