@REM ZKMEND.BAT runs when ZKmenu ends: put your own commands here.
