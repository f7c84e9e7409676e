// COrbString: the suite's text toolbox (wide and narrow text, numbers, string resources).
#pragma once

#include "QLCmnDefs.h"

class QLCMN_API COrbString {
public:
    COrbString();
    virtual ~COrbString();

    // The process-wide object, created on first use.
    static COrbString* Instance();
    static COrbString* DeleteInstance();
    int SetResourceInstance(HINSTANCE module);

    // Copying. Bounded forms (taking len) refuse when len < source length + 1.
    int StringCopy(wchar_t* dst, const wchar_t* src);
    int StringCopy(wchar_t* dst, const wchar_t* src, int len);
    int StringCopy(wchar_t* dst, UINT id, int len);
    int StringCopy(wchar_t* dst, UINT id, int len, HINSTANCE module);
    int StringCopy(wchar_t* dst, const char* src);
    int StringCopy(wchar_t* dst, const char* src, int len);
    int StringCopy(char* dst, const char* src);
    int StringCopy(char* dst, const char* src, int len);
    int StringCopy(char* dst, const wchar_t* src);
    int StringCopy(char* dst, const wchar_t* src, int len);
    int StringCopy(wchar_t* dst, const wchar_t* src, int start, int count);
    int StringCopy(wchar_t* dst, const char* src, int start, int count);
    int StringCopy(char* dst, const char* src, int start, int count);

    // Joining; the forms taking len are bounded by the destination's capacity.
    int Concatenate(wchar_t* dst, const wchar_t* src);
    int Concatenate(wchar_t* dst, const char* src);
    int Concatenate(char* dst, const wchar_t* src);
    int Concatenate(char* dst, const char* src);
    int Concatenate(wchar_t* dst, const wchar_t* src, int len);
    int Concatenate(char* dst, const char* src, int len);

    // Newly allocated copies, zero-filled, freed with Delete.
    wchar_t* CreateAndCopy(const wchar_t* src);
    wchar_t* CreateAndCopy(UINT id, HINSTANCE module);
    wchar_t* CreateAndCopy(UINT id);
    wchar_t* CreateAndCopy(const wchar_t* src, int start, int count);
    char* CreateAndCopy(const char* src);
    char* CreateAndCopy(const char* src, int start, int count);
    char* CreateAndCopyNarrow(const wchar_t* src);
    wchar_t* CreateAndCopyWide(const char* src);
    wchar_t* CreateAndCopyWide(const char* src, int start, int count);

    int Delete(wchar_t** text);
    int Delete(char** text);
    int Empty(wchar_t* text);
    int Empty(char* text);
    int IsEmpty(const wchar_t* text);
    int IsEmpty(const char* text);
    int GetLength(const wchar_t* text);
    int GetLength(const char* text);
    wchar_t GetFirstChar(const wchar_t* text);
    wchar_t GetLastChar(const wchar_t* text);

    // Searching and comparing: 0-based index or -1.
    int Find(const wchar_t* text, const wchar_t* what);
    int Find(const wchar_t* text, const wchar_t* what, int start);
    int Find(const char* text, const char* what);
    int Find(const char* text, const char* what, int start);
    int Find(const char* text, const wchar_t* what);
    int FindNoCase(const wchar_t* text, const wchar_t* what);
    int FindNoCase(const char* text, const char* what);
    int FindNoCase(const char* text, const wchar_t* what);
    int FindLast(const char* text, const char* what);
    int FindLast(const wchar_t* text, const char* what);
    int FindLast(const char* text, const wchar_t* what);
    int FindLast(const wchar_t* text, const wchar_t* what);
    int CountOccurrences(const char* text, const char* what);
    int Compare(const wchar_t* a, const wchar_t* b);
    int Compare(const char* a, const char* b);
    int Compare(const wchar_t* a, const char* b);
    int Compare(const char* a, const wchar_t* b);
    int CompareNoCase(const wchar_t* a, const wchar_t* b);

    // Editing in place; the forms taking len are bounded by the destination's capacity.
    void Insert(wchar_t* dst, const wchar_t* ins, int pos);
    void Insert(char* dst, const char* ins, int pos);
    int Insert(wchar_t* dst, const wchar_t* ins, int pos, int len);
    void RemoveChars(int start, int count, wchar_t* text);
    void RemoveChars(int start, int count, char* text);
    void TrimLeft(wchar_t* text);
    void TrimRight(wchar_t* text);
    void Trim(wchar_t* text);
    int Left(wchar_t* dst, const wchar_t* src, int n);
    int Right(wchar_t* dst, const wchar_t* src, int n);
    int Mid(wchar_t* dst, const wchar_t* src, int start, int count);
    int Mid(wchar_t* dst, const wchar_t* src, int start);
    const wchar_t* GetTextBetween(const wchar_t* text, const wchar_t* begin, const wchar_t* end, wchar_t** out,
                                  UINT max);

    // Formatting and numbers.
    int Format(wchar_t* dst, const wchar_t* format, ...);
    int Format(wchar_t* dst, int len, const wchar_t* format, ...);
    int Format(char* dst, const char* format, ...);
    void IntToString(wchar_t* dst, int n);
    int StringToInt(const wchar_t* text);
    double StringToDouble(const char* text);
    double StringToDouble(const wchar_t* text);
    int DoubleToString(wchar_t* dst, double value, int digits);
    // Splits at delimiters; a NULL text continues the calling thread's last text.
    char* Tokenize(char* text, const char* delimiters);
    wchar_t* Tokenize(wchar_t* text, const wchar_t* delimiters);
    // The same with the caller's own position, for walks that interleave.
    char* Tokenize(char* text, const char* delimiters, char** context);
    wchar_t* Tokenize(wchar_t* text, const wchar_t* delimiters, wchar_t** context);

private:
    COrbString(const COrbString&) = delete;
    COrbString& operator=(const COrbString&) = delete;

    HINSTANCE m_hResource;
    static COrbString* s_pInstance;
};
