#include "ProgramStart.h"

BOOL ExpandTokens(CString& strText, ITokenResolver* pResolver, WCHAR chDelimiter)
{
    CString strResult;
    int nLen = strText.GetLength();
    for (int i = 0; i < nLen; ++i) {
        WCHAR ch = strText[i];
        if (ch != chDelimiter) {
            strResult += ch;
            continue;
        }
        int nEnd = strText.Find(chDelimiter, i + 1);
        if (nEnd < 0)
            nEnd = nLen;
        CString strToken = strText.Mid(i + 1, nEnd - i - 1);
        i = nEnd;
        if (pResolver) {
            CString strValue;
            if (!pResolver->Resolve(strToken, strValue)) {
                // A rejected token leaves nothing usable, and the caller must know.
                strText.Empty();
                return FALSE;
            }
            strResult += strValue;
        }
    }
    strText = strResult;
    return TRUE;
}
