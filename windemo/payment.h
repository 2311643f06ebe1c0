// The loan-payment form: its window, help, message box and payment arithmetic.
#pragma once
#include <string>

#include "console/console.h"

// Runs the form until the user presses Esc: principal, yearly rate in percent and number of
// monthly payments; F1 help, F2 the payment, F5 the calculator.
void PaymentForm(Console& c);
// The help window of field 1-3, pointing at the field; closed by any key.
void PaymentHelp(Console& c, int field);
// Shows the monthly payment in the form's window, or the input error box when a value is 0,
// negative or the payment cannot be computed.
void CalcPayment(Console& c, long double principal, long double rate, int payments);
// The red message box; code 3 asks for all three fields. Closed by any key.
void InputErrorBox(Console& c, int code);

// x - floor(x).
long double FracPart(long double x);
// x^n, worked out as 10^(n * log10(x)).
long double PowerOf(long double x, int n);
// The monthly payment rounded half up to the cent (principal, rate and payments above 0).
long double MonthlyPayment(long double principal, long double rate, int payments);
// The payment as the form shows it, through the mask "######.##".
std::string PaymentText(long double payment);
