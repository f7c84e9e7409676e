// The command-line grammar: prefixes, quotes, "=", case, unknown and broken
// tokens, and which commands end up recorded.
#include <gtest/gtest.h>

#include "CmdLine.h"

#include <string>

namespace {

// Volumes with a raw device in these cases.
BOOL KnownVolume(LPCWSTR psz) { return !wcscmp(psz, L"Storage Card") || !wcscmp(psz, L"SD") || !wcscmp(psz, L"Card2"); }

std::wstring Joined(LPCWSTR line)
{
    std::wstring s;
    for (const CString& t : CCmdLine::SplitTokens(line))
        s += std::wstring(L"[") + (LPCWSTR)t + L"]";
    return s;
}

}  // namespace

TEST(CmdLine, TokensKeepTheirQuotesAndEndAtTheClosingOne)
{
    struct Case {
        LPCWSTR line, tokens;
    } const cases[] = {
        {L"", L""},
        {L"   ", L""},
        {L"-a /b", L"[-a][/b]"},
        {L"  -defrag=\"Storage Card\"  -noreset", L"[-defrag=\"Storage Card\"][-noreset]"},
        {L"-defrag='Storage Card'", L"[-defrag='Storage Card']"},
        // Either quote closes, and the token ends right there.
        {L"-x=\"a b'c d", L"[-x=\"a b'][c][d]"},
        {L"-x=\"ab\"cd e", L"[-x=\"ab\"][cd][e]"},
        // The first character never opens quoting.
        {L"\"-a b\"", L"[\"-a][\"]"},
        // An unclosed quote gives no token from that start; the next character starts anew.
        {L"-defrag=\"Storage", L"[\"Storage]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tokens, Joined(c.line)) << (LPCWSTR)c.line;
}

TEST(CmdLine, CommandsRecordedByTheGrammar)
{
    CCmdLine::PFN_VOLUMECHECK saved = CCmdLine::s_pfnIsDefragVolume;
    CCmdLine::s_pfnIsDefragVolume = KnownVolume;
    struct Case {
        LPCWSTR line;
        BOOL unattended, noreset, defragVolume, defragAll, scanDiskReboot;
        LPCWSTR volume;
    } const cases[] = {
        {L"", 0, 0, 0, 0, 0, L""},
        {L"-defrag=\"Storage Card\" -noreset", 1, 1, 1, 0, 0, L"Storage Card"},
        {L"/DEFRAG='Storage Card' /NoReset", 1, 1, 1, 0, 0, L"Storage Card"},
        {L"-Defrag=SD", 1, 0, 1, 0, 0, L"SD"},
        // Unquoted, a blank cuts the value: "Storage" is no volume, "Card" no command.
        {L"-defrag=Storage Card", 0, 0, 0, 0, 0, L""},
        {L"-defrag", 0, 0, 0, 0, 0, L""},
        {L"-defrag=", 0, 0, 0, 0, 0, L""},
        {L"-defrag=\"Storage Card", 0, 0, 0, 0, 0, L""},
        {L"-defrag=Nowhere", 0, 0, 0, 0, 0, L""},
        // The later command wins; a broken one changes nothing.
        {L"-defrag=SD -defrag=Card2 -defrag=Nowhere", 1, 0, 1, 0, 0, L"Card2"},
        {L"-defragall -defrag=SD", 1, 0, 1, 1, 0, L"SD"},
        {L"/defragall", 1, 0, 0, 1, 0, L""},
        {L"-noreset=yes -scandiskreboot", 0, 1, 0, 0, 1, L""},
        // No prefix, or unknown names: nothing.
        {L"defragall noreset -unknown -defragalls --defragall", 0, 0, 0, 0, 0, L""},
    };
    for (const Case& c : cases) {
        CCmdLine::Reset();
        CCmdLine::ParseText(c.line);
        EXPECT_EQ(c.unattended, CCmdLine::m_bUnattended) << (LPCWSTR)c.line;
        EXPECT_EQ(c.noreset, CCmdLine::m_bNoReset) << (LPCWSTR)c.line;
        EXPECT_EQ(c.defragVolume, CCmdLine::m_bDefragVolume) << (LPCWSTR)c.line;
        EXPECT_EQ(c.defragAll, CCmdLine::m_bDefragAll) << (LPCWSTR)c.line;
        EXPECT_EQ(c.scanDiskReboot, CCmdLine::m_bScanDiskReboot) << (LPCWSTR)c.line;
        EXPECT_STREQ(c.volume, (LPCWSTR)CCmdLine::m_strVolume) << (LPCWSTR)c.line;
    }
    CCmdLine::Reset();
    CCmdLine::s_pfnIsDefragVolume = saved;
}
