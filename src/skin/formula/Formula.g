// The skin formula language. Token numbers come from FormulaVocab.tokens.
grammar Formula;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    tokenVocab = FormulaVocab;
}

tokens
{
    PARAM;
    NEGATE;
}

@lexer::postinclude
{
// Reports are counted by reportError; nothing is displayed.
static void FormulaLexerDisplayNothing(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}
}

@parser::postinclude
{
static void FormulaParserDisplayNothing(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}
}

@lexer::apifuncs
{
    RECOGNIZER->displayRecognitionError = FormulaLexerDisplayNothing;
}

@parser::apifuncs
{
    RECOGNIZER->displayRecognitionError = FormulaParserDisplayNothing;
}

formula
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
    ;

powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

unaryExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('! logicalExpression ')'!
    | value
    ;

value
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | functionCall
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

functionCall
    : IDENT^ '('! (logicalExpression (','! logicalExpression)*)? ')'!
    ;

T__31 : '(' ;
T__32 : ')' ;
T__33 : ',' ;
OR : '||' | 'or' ;
AND : '&&' | 'and' ;
EQUALS : '=' | '==' ;
NOTEQUALS : '!=' | '<>' ;
LTH : '<' ;
LTEQ : '<=' ;
GT : '>' ;
GTEQ : '>=' ;
PLUS : '+' ;
MINUS : '-' ;
MULT : '*' ;
DIV : '/' ;
MOD : '%' ;
POW : '^' ;
NOT : '!' | 'not' ;

STRING
    : '\'' (EscapeSequence | ' '..'&' | '('..'[' | ']'..'\uFFFF')* '\''
    ;

INTEGER : ('0'..'9')+ ;

FLOAT : ('0'..'9')* '.' ('0'..'9')+ ;

DATETIME : '#' (~'#')* '#' ;

BOOLEAN : 'true' | 'false' ;

IDENT
    : ('a'..'z' | 'A'..'Z' | '_' | '$') ('a'..'z' | 'A'..'Z' | '0'..'9' | '_' | '$' | '.')*
    ;

fragment EscapeSequence
    : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

WS
    : (' ' | '\t' | '\n' | '\f' | '\r') { $channel = HIDDEN; }
    ;
