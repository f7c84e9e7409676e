// Run-time classes and geometry.
#include <afx.h>
#include <gtest/gtest.h>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int m_nRadius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClass, KindsAndFactories)
{
    CCircle c;
    CShape s;
    struct Case {
        const char* what;
        const CObject* obj;
        CRuntimeClass* cls;
        bool expected;
    } cases[] = {
        {"circle is circle", &c, RUNTIME_CLASS(CCircle), true},
        {"circle is shape", &c, RUNTIME_CLASS(CShape), true},
        {"circle is object", &c, RUNTIME_CLASS(CObject), true},
        {"shape is not circle", &s, RUNTIME_CLASS(CCircle), false},
        {"circle is no file", &c, RUNTIME_CLASS(CFile), false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.obj->IsKindOf(k.cls) != FALSE, k.expected) << k.what;
    EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CCircle");
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr) << "dynamic only: no factory";
    CObject* made = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, made)->m_nRadius, 3);
    CObject* shape = &s;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, shape), nullptr);
    delete made;
}

TEST(Exceptions, ThrownAsPointersAndCaughtByBase)
{
    bool caught = false;
    try {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, L"x.bin");
    } catch (CException* e) {
        caught = e->IsKindOf(RUNTIME_CLASS(CFileException)) != FALSE;
        WCHAR msg[200];
        EXPECT_TRUE(e->GetErrorMessage(msg, 200));
        EXPECT_NE(wcsstr(msg, L"x.bin"), nullptr);
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

TEST(Geometry, RectPointSize)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 70))) << "right and bottom are outside";
    CRect d(r);
    d.DeflateRect(5, 10);
    EXPECT_EQ(d, CRect(15, 30, 105, 60));
    d.OffsetRect(-15, -30);
    EXPECT_EQ(d.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(d.Size(), CSize(90, 30));
    CRect i = r & CRect(0, 0, 50, 50);
    EXPECT_EQ(i, CRect(10, 20, 50, 50));
    CRect u = r | CRect(0, 0, 5, 5);
    EXPECT_EQ(u, CRect(0, 0, 110, 70));
    CRect n(5, 5, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 5, 5));
    EXPECT_TRUE(CRect().IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    CPoint p(MAKELPARAM(-3, 4));
    EXPECT_EQ(p, CPoint(-3, 4)) << "packed coordinates are signed";
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
    RECT raw = r;
    EXPECT_EQ(raw.right, 110);
}

// A class with an invariant, checked the way program classes check theirs.
class CCounter : public CObject {
public:
    int m_nCount = 0;
    void AssertValid() const override
    {
        CObject::AssertValid();
        ASSERT(m_nCount >= 0);
    }
};

TEST(Assertions, HoldingConditionsAndValidObjectsPass)
{
    CCounter counter;
    int evaluated = 0;
    ASSERT(++evaluated == 1);
    EXPECT_EQ(evaluated, 1) << "the test build evaluates the condition";
    ASSERT_VALID(&counter);
}

// Each failure ends the program with its report; the death test runs it in a child.
TEST(AssertionsDeathTest, AFailureIsReportedAndEndsTheProgram)
{
    CCounter broken;
    broken.m_nCount = -1;
    const CCounter* missing = nullptr;
    EXPECT_EXIT(ASSERT(broken.m_nCount == 0), ::testing::ExitedWithCode(3),
                "ASSERT failed: .*object_test.cpp.*: broken.m_nCount == 0");
    EXPECT_EXIT(ASSERT_VALID(&broken), ::testing::ExitedWithCode(3), "ASSERT failed: .*: m_nCount >= 0");
    EXPECT_EXIT(ASSERT_VALID(missing), ::testing::ExitedWithCode(3), "ASSERT failed: .*NULL object");
}

}  // namespace
