-- A day history of schema version 1, as hubtally 746cbf1 left it after
-- 'hubtally history import' of examples/board/history-day/ as 2026-12-01.
-- Made with: sqlite3 history.db .dump (which leaves out the version: the
-- PRAGMA user_version line is added by hand).
PRAGMA user_version=1;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE echo_day(day TEXT NOT NULL, echo TEXT NOT NULL, network TEXT NOT NULL,
                      imported INTEGER NOT NULL, exported INTEGER NOT NULL,
                      dupes INTEGER NOT NULL);
INSERT INTO echo_day VALUES('2026-12-01','NIGHT_OWLS','fidonet',2,8,0);
INSERT INTO echo_day VALUES('2026-12-01','HOMEBREW_RADIO','fidonet',1,3,0);
INSERT INTO echo_day VALUES('2026-12-01','OLDCOMP_CHAT','fidonet',1,3,0);
INSERT INTO echo_day VALUES('2026-12-01','TRAIN_SPOTTERS','fidonet',1,1,0);
INSERT INTO echo_day VALUES('2026-12-01','CDN_GENERAL','cinderne',1,2,0);
INSERT INTO echo_day VALUES('2026-12-01','CDN_TEST','cinderne',1,1,0);
INSERT INTO echo_day VALUES('2026-12-01','FERRY_TALK','fidonet',0,2,0);
CREATE TABLE node_day(day TEXT NOT NULL, node TEXT NOT NULL, connections INTEGER NOT NULL,
                      messages_in INTEGER NOT NULL, messages_out INTEGER NOT NULL,
                      bytes_in INTEGER NOT NULL, bytes_out INTEGER NOT NULL);
INSERT INTO node_day VALUES('2026-12-01','1:3641/1',4,5,1,301066,2676);
INSERT INTO node_day VALUES('2026-12-01','44:100/1',0,2,0,0,0);
INSERT INTO node_day VALUES('2026-12-01','1:3641/20',0,0,4,0,0);
INSERT INTO node_day VALUES('2026-12-01','1:3641/33',0,0,3,0,0);
INSERT INTO node_day VALUES('2026-12-01','1:3641/47',0,0,4,0,0);
INSERT INTO node_day VALUES('2026-12-01','1:3641/58',0,0,3,0,0);
INSERT INTO node_day VALUES('2026-12-01','2:2470/115',0,0,2,0,0);
INSERT INTO node_day VALUES('2026-12-01','44:100/3',0,0,1,0,0);
INSERT INTO node_day VALUES('2026-12-01','44:100/9',0,0,2,0,0);
INSERT INTO node_day VALUES('2026-12-01','1:3641/88',1,0,0,0,0);
CREATE TABLE mailer_day(day TEXT NOT NULL, mailer TEXT NOT NULL, seen INTEGER NOT NULL);
INSERT INTO mailer_day VALUES('2026-12-01','Tidewire/0.9.5 (Linux/i686) binkp/1.1',1);
INSERT INTO mailer_day VALUES('2026-12-01','PollMate/2.1.3 Linux/x86_64 binkp/1.1',1);
CREATE TABLE address_day(day TEXT NOT NULL, zone INTEGER NOT NULL, net INTEGER NOT NULL,
                         node INTEGER NOT NULL, network TEXT NOT NULL, seen INTEGER NOT NULL);
INSERT INTO address_day VALUES('2026-12-01',1,3641,88,'fidonet',1);
INSERT INTO address_day VALUES('2026-12-01',1,3641,1,'fidonet',1);
CREATE TABLE recorded_day(day TEXT NOT NULL, mode TEXT NOT NULL, rows INTEGER NOT NULL,
                          recorded_at TEXT NOT NULL, PRIMARY KEY (day, mode));
INSERT INTO recorded_day VALUES('2026-12-01','E',7,'2026-12-18 07:29:36');
INSERT INTO recorded_day VALUES('2026-12-01','N',10,'2026-12-18 07:29:36');
INSERT INTO recorded_day VALUES('2026-12-01','M',2,'2026-12-18 07:29:36');
INSERT INTO recorded_day VALUES('2026-12-01','T',2,'2026-12-18 07:29:36');
CREATE INDEX echo_day_by_day ON echo_day(day);
CREATE INDEX echo_day_by_echo ON echo_day(echo, day);
CREATE INDEX node_day_by_day ON node_day(day);
CREATE INDEX node_day_by_node ON node_day(node, day);
CREATE INDEX mailer_day_by_day ON mailer_day(day);
CREATE INDEX mailer_day_by_mailer ON mailer_day(mailer, day);
CREATE INDEX address_day_by_day ON address_day(day);
CREATE INDEX address_day_by_network ON address_day(network, day);
COMMIT;
