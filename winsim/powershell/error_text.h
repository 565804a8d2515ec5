#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ast.h"

namespace winsim::pwsh {

// What PowerShell keeps of an error, and prints in its default error view.
struct ErrorRecord {
  std::string command;  // the command that wrote it ("Set-ItemProperty"); empty for the engine
  std::string message;
  std::string category;  // ErrorCategory name: ObjectNotFound, InvalidArgument, ...
  std::string target;    // the target object's text, shown as (target:String)
  std::string activity;  // shown in [brackets]: the command name, or empty
  std::string reason;    // exception type name: ItemNotFoundException, ...
  std::string id;        // FullyQualifiedErrorId
  Position position;
  std::size_t end = 0;     // offset where the underlined extent ends
  bool positioned = true;  // the view shows "At line:N char:M" with the line and its tildes
  // The text `position` is in, when not the command's own (a script file's, a created script
  // block's), and the file it came from ("At C:\\x.ps1:3 char:1" instead of "At line:3").
  std::shared_ptr<const std::string> source;
  std::string script_path;
};

// Windows PowerShell's error view: "Cmd : message", "At line:N char:M", the source line with
// a tilde underline, CategoryInfo and FullyQualifiedErrorId. Lines end with CR LF. PowerShell 7
// prints the same view with $ErrorView = 'NormalView' (the reference test compares them), but
// for the four blanks before "+ CategoryInfo" that 5.1 writes, as about_Preference_Variables'
// 5.1 examples show.
std::string format_error(std::string_view source, const ErrorRecord& record);
std::string format_parse_error(std::string_view source, const Position& at,
                               const std::string& message, const std::string& id);

}  // namespace winsim::pwsh
