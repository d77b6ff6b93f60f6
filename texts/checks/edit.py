# ZKeditor's sections, hot letters and help files for check_texts.py.
SECTIONS = {"ZKEUK": 94, "ZKENO": 94}
PAIRS = [("ZKEUK", "ZKENO")]
HOT_LETTERS = [([("ZK_UK", "ZKEUK"), ("ZK_NO", "ZKENO")], {
    "editor: menu bar": [34, "c36", 36, "c49", 38, "c21"],
    "editor: File menu": ["c38", 39, "c19", 19, "c27", 41, "c25"],
    "editor: Block menu": ["c30", "c28", "c31", 44, 45, 46, 47],
    "editor: Record menu": [53, 48, 49, 37, 50],
    "editor: Options menu": ["c50", "c52", "c32", 71],
    "editor: Window menu": [51, 52, "c23"],
    "editor: settings": [84, 15, 18, 40],
    "editor: replace": [20, 21, 22],
    "editor: field form": [55, 65, 66, 67, 68, 57, 58, 59, 61],
    "editor: sort direction": [74, 75],
})]
EDITOR_TOPICS = ["*X", "*A", "*B", "*C", "*D", "*F", "*G", "*A1", "*A2", "*A4", "*G1", "*B3",
                 "*E4", "*E5", "*D1", "*D3", "*D4", "*CNF", "*OH"]
EDITOR_SHARED = ["*HLP", "*KBD", "*DIS", "*COL", "*CP", "*ABO"]
HELP_FILES = {
    "ZKEUK.HLP": (EDITOR_TOPICS + EDITOR_SHARED, EDITOR_SHARED, "ZK_UK.HLP"),
    "ZKENO.HLP": (EDITOR_TOPICS + EDITOR_SHARED, EDITOR_SHARED, "ZK_NO.HLP"),
}
