hemlun_add_test(test_backup SOURCES test_backup.cpp backupfixture.h LIBS hemlun_exchange_backup SQLite::SQLite3)
