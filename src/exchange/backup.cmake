# Backup, restore and automatic backups, without widgets.
add_library(hemlun_exchange_backup STATIC
  backupjob.h
  backupfolder.h backupfolder.cpp
  filecopy.h filecopy.cpp
  backupmanifest.h backupmanifest.cpp
  backupsummary.h backupsummary.cpp
  backup.h backup.cpp
  restore.h restore.cpp
  sourcedatabase.h sourcedatabase.cpp
  servermigration.h servermigration.cpp
  autobackup.h autobackup.cpp)
target_include_directories(hemlun_exchange_backup PUBLIC ${PROJECT_SOURCE_DIR}/src)
# SHA-256 of the backup's files at the speed of the processor's SHA instructions.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
target_link_libraries(hemlun_exchange_backup PUBLIC Qt6::Core hemlun_store PRIVATE OpenSSL::Crypto)

# The window 数据模板备份, the progress window of every backup and restore, the automatic backup's window side.
add_library(hemlun_exchange_backup_ui STATIC backupprogress.h backupprogress.cpp backupdialog.h backupdialog.cpp
  autobackupnotice.h autobackupnotice.cpp)
target_link_libraries(hemlun_exchange_backup_ui PUBLIC hemlun_exchange_backup hemlun_ui Qt6::Widgets)
