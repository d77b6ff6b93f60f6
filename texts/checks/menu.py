# Check tables of the menu shell's texts (sections ZKMUK, ZKMNO and its help files).
SECTIONS = {"ZKMUK": 33, "ZKMNO": 33}
PAIRS = [("ZKMUK", "ZKMNO")]
HOT_LETTERS = [([("ZK_UK", "ZKMUK"), ("ZK_NO", "ZKMNO")], {
    "menu: menu bar": ["c36", "c49", "c21"],
    "menu: Edit menu": ["c30", "c28", "c31", 7, 8, 9, 10, "c29", 14, 18],
    "menu: Options menu": ["c50", "c52"],
    "menu: entry form": [24, 25, 26, 27, 1, 2, 3],
    "menu: date and time": [15, 16],
})]
MENU_TOPICS = ["*A", "*X", "*A1", "*C", "*C1", "*C2", "*C3", "*C5"]
MENU_SHARED = ["*DIS", "*COL", "*CP", "*HLP", "*KBD", "*ABO"]
HELP_FILES = {
    "ZKMUK.HLP": (MENU_TOPICS + MENU_SHARED, MENU_SHARED, "ZK_UK.HLP"),
    "ZKMNO.HLP": (MENU_TOPICS + MENU_SHARED, MENU_SHARED, "ZK_NO.HLP"),
}
