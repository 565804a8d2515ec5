import type { Config } from 'tailwindcss';

const themed = (name: string) => `rgb(var(--${name}) / <alpha-value>)`;

export default {
  content: ['./index.html', './src/**/*.{ts,tsx}'],
  theme: {
    extend: {
      // The colours that change with the theme are variables (src/styles/theme.css).
      colors: {
        white: themed('white'),
        slate: Object.fromEntries([100, 200, 300, 400, 500, 600, 700].map((n) => [n, themed(`slate-${n}`)])),
        zyne: {
          300: themed('zyne-300'),
          400: themed('zyne-400'),
          500: '#2a7fe0',
          600: '#1e6fd8',
        },
        ink: {
          800: themed('ink-800'),
          900: themed('ink-900'),
        },
        amber: { 200: themed('amber-200'), 300: themed('amber-300'), 400: themed('amber-400'), 500: '#f59e0b' },
        red: { 300: themed('red-300'), 400: themed('red-400'), 500: '#ef4444', 600: '#dc2626' },
        emerald: { 300: themed('emerald-300'), 400: themed('emerald-400'), 500: '#10b981' },
      },
      fontFamily: {
        sans: ['Inter', 'Segoe UI', 'system-ui', 'sans-serif'],
      },
      backgroundImage: {
        'zyne-gradient': 'linear-gradient(135deg, #4da6f0, #1e6fd8, #1659c8)',
      },
      boxShadow: {
        glow: '0 0 24px rgba(42,127,224,.35)',
        'glow-lg': '0 0 48px rgba(42,127,224,.45)',
      },
      keyframes: {
        'pulse-glow': {
          '0%, 100%': { opacity: '0.6' },
          '50%': { opacity: '1' },
        },
      },
      // A glow pulses a few times when it appears and then rests where it began: an animation
      // that never ends keeps the web process compositing frames for as long as the window is
      // open, and WebKitGTK's web process grows with every one of them.
      animation: {
        'pulse-glow': 'pulse-glow 3s ease-in-out 3 forwards',
        spin: 'spin 1s linear infinite',
      },
    },
  },
  plugins: [],
} satisfies Config;
