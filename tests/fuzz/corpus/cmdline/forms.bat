SET A=%PATH%;%1
IF "%1"=="" GOTO :usage
IF NOT %ZK%==x ECHO yes
TYPE A.TXT | MORE > B.TXT
DIR /W>>LOG < IN
ECHO "a|b>c" | FIND "x"
%9%%%0%
CD..
ECHO.
: lab el
GOTO lab
|
> 
IF ERRORLEVEL x ECHO
after eof