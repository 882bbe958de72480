#pragma once
// What a replay says about a reply the plug-in would take as broken or as no reply. The decoders
// themselves stay silent; the replay names the fault so a developer sees why a table is as it is.

#include <optional>
#include <string>

// Why an XML reply is not well formed (the parser's complaint), or nullopt.
std::optional<std::string> xmlReplyComplaint(const std::string& text);

// Why a JSON reply is refused or holds no reply (blank, not JSON, too large, not an object), or
// nullopt.
std::optional<std::string> jsonReplyComplaint(const std::string& text);

// The reason the forecast service gave, when the reply is its error object.
std::optional<std::string> serviceErrorReason(const std::string& text);
