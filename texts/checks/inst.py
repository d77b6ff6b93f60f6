# ZKINST's sections and hot letters for check_texts.py (it has no help file of its own
# beyond the directory dialog's topic, kept in ZKIUK.HLP and ZKINO.HLP).
SECTIONS = {"ZKIUK": 24, "ZKINO": 24}
PAIRS = [("ZKIUK", "ZKINO")]
HOT_LETTERS = [([("ZK_UK", "ZKIUK"), ("ZK_NO", "ZKINO")], {
    "install: directory dialog": [1, 2, 3],
})]
# The copy screen's state column: 26 columns right of a name, up to the line at column 40.
WIDTHS = {name: {8: 9, 9: 9, 24: 9} for name in ("ZKIUK", "ZKINO")}
INST_TOPICS = ["*A"]
INST_SHARED = ["*HLP", "*KBD"]
HELP_FILES = {
    "ZKIUK.HLP": (INST_TOPICS + INST_SHARED, INST_SHARED, "ZK_UK.HLP"),
    "ZKINO.HLP": (INST_TOPICS + INST_SHARED, INST_SHARED, "ZK_NO.HLP"),
}
