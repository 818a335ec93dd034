#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

// Date and number texts depend on the regional settings; the tests pin them
// to British English so expectations such as "12Dec26" hold on any machine.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
