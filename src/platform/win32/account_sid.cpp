// windows.h first: sddl.h builds on its definitions.
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include "platform/win32/account_sid.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform::win32 {

std::vector<unsigned char> token_user_sid(HANDLE process) {
  HANDLE token_handle = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token_handle)) {
    return {};
  }
  const UniqueHandle token(token_handle);
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    return {};
  }
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  const DWORD length = ::GetLengthSid(user->User.Sid);
  const auto* bytes = static_cast<const unsigned char*>(user->User.Sid);
  return std::vector<unsigned char>(bytes, bytes + length);
}

std::optional<std::string> sid_text(PSID sid) {
  wchar_t* text = nullptr;
  if (sid == nullptr || !::ConvertSidToStringSidW(sid, &text)) {
    return std::nullopt;
  }
  const UniqueLocal<wchar_t> owned(text);
  return to_utf8(text);
}

}  // namespace zyne::platform::win32
