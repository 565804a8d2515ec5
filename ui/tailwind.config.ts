import type { Config } from 'tailwindcss';

export default {
  content: ['./index.html', './src/**/*.{ts,tsx}'],
  theme: {
    extend: {
      colors: {
        zyne: {
          300: '#6fb4f7',
          400: '#4da6f0',
          500: '#2a7fe0',
          600: '#1e6fd8',
        },
        ink: {
          800: '#0a0e1a',
          900: '#070b14',
        },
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
      animation: {
        'pulse-glow': 'pulse-glow 3s ease-in-out infinite',
        spin: 'spin 1s linear infinite',
      },
    },
  },
  plugins: [],
} satisfies Config;
