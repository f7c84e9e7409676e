// What the engine needs of the program's user interface: its message boxes and
// its string table. The program installs its own handler; tests install theirs.
#pragma once

#include "ceplatform.h"

#include <functional>
#include <string>

namespace corvanta {

// Shows a notice, warning or question with a message id (0: always shown) and
// returns the button pressed (IDOK, IDYES, IDNO...).
using EngineMessageHandler =
    std::function<int(UINT nMsgId, const std::wstring& strCaption, const std::wstring& strText, UINT nType)>;
void SetEngineMessageHandler(EngineMessageHandler handler);
int EngineMessage(UINT nMsgId, const std::wstring& strCaption, const std::wstring& strText, UINT nType);

// Text of a string id: the program's table (the foundation's LoadResText),
// else the engine's own texts; empty when the id is unknown.
std::wstring LoadResString(UINT nId);

// printf-style formatting (the foundation's) into the engine's string type.
std::wstring FormatText(LPCWSTR pszFormat, ...);

// The program's version: the start-up banner and the first-run value name it.
const int VERSION_MAJOR = 4;
const int VERSION_MINOR = 33;
const int VERSION_BUILD = 51;

// The program's own first start-up step (profile, log, identity, general
// settings), run first by CConfig::Startup. Without one (engine tests) the
// engine only chooses the "Default" profile.
using AppStartupHandler = std::function<BOOL()>;
void SetAppStartupHandler(AppStartupHandler handler);
BOOL RunAppStartup();

LPCWSTR GetProductName();
LPCWSTR GetProductWebAddress();

}  // namespace corvanta
