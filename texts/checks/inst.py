# ZKINST's sections and hot letters for check_texts.py (it has no help file of its own
# beyond the directory dialog's topic, kept in ZKIUK.HLP and ZKINO.HLP).
SECTIONS = {"ZKIUK": 24, "ZKINO": 24}
PAIRS = [("ZKIUK", "ZKINO")]
HOT_LETTERS = [([("ZK_UK", "ZKIUK"), ("ZK_NO", "ZKINO")], {
    "install: directory dialog": [1, 2, 3],
})]
INST_TOPICS = ["*A"]
INST_SHARED = ["*HLP", "*KBD"]
HELP_FILES = {
    "ZKIUK.HLP": (INST_TOPICS + INST_SHARED, INST_SHARED, "ZK_UK.HLP"),
    "ZKINO.HLP": (INST_TOPICS + INST_SHARED, INST_SHARED, "ZK_NO.HLP"),
}
