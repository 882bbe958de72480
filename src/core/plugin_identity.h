#pragma once
// Who the plug-in says it is, and where its own files live.

constexpr const char* pluginName = "Cirelumo 1.1.8-p3";
constexpr const char* pluginSignature = "cirelumo.plugin";
constexpr const char* pluginDescription = "Weather Enhancement Engine for X-Plane";
// Version tag carried in the name of the simulator texture's backup.
constexpr const char* pluginVersionTag = "v1.1.8-p3";
// The plug-in's folder, relative to the simulator's working directory.
constexpr const char* pluginFolder = "./Resources/plugins/Cirelumo/";
